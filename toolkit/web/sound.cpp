// web/sound.cpp — the mixed cues through Web Audio: the page's audio context pulls the mixer's frames.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <emscripten.h>
#include <emscripten/bind.h>

#include <cstdint>
#include <vector>

#include "toolkit/mixer.h"
#include "toolkit/sound.h"

namespace tk::detail {

namespace {

// Frames per pull: 256 at 44.1 kHz is under 6 ms, so a cue starts well within a drawn frame of its change.
constexpr int kPullFrames = 256;
// After this long with nothing to play the context is suspended: no processor use between rounds.
constexpr int kRestFrames = kCueRate;

// The frames of the next pull, left and right interleaved; the page reads them from the program's memory.
std::uintptr_t pull(int frames) {
  static std::vector<std::int16_t> out;
  out.resize(std::size_t(frames) * 2);
  mixer().mix(out.data(), frames);
  return reinterpret_cast<std::uintptr_t>(out.data());
}

bool resting() { return mixer().quietFrames() >= kRestFrames && !mixer().busy(); }

// The page made the audio context (Module.cueContext) in the click that turned the switch on, as browsers ask.
// A script processor node runs on the page's thread, where the mixer is: it needs no lock.
EM_JS(void, startStream, (int frames), {
  const ctx = Module.cueContext;
  if (!ctx || Module.cueNode)
    return;
  const node = ctx.createScriptProcessor(frames, 0, 2);
  node.onaudioprocess = (e) => {
    const n = e.outputBuffer.length;
    const at = Module.cuePull(n) >> 1;
    const l = e.outputBuffer.getChannelData(0);
    const r = e.outputBuffer.getChannelData(1);
    for (let i = 0; i < n; i++) {
      l[i] = HEAP16[at + 2 * i] / 32768;
      r[i] = HEAP16[at + 2 * i + 1] / 32768;
    }
    if (Module.cueResting())
      ctx.suspend();
  };
  node.connect(ctx.destination);
  Module.cueNode = node;
});
EM_JS(void, stopStream, (), {
  if (Module.cueNode) {
    Module.cueNode.disconnect();
    Module.cueNode = undefined;
  }
  if (Module.cueContext)
    Module.cueContext.suspend();
});
EM_JS(void, resumeStream, (), {
  if (Module.cueNode && Module.cueContext.state !== 'running')
    Module.cueContext.resume();
});

}  // namespace

void openSound() { startStream(kPullFrames); }
// A cue handed over before the switch went off must not play when it is next turned on.
void closeSound() {
  stopStream();
  mixer().reset();
}
void endSound() { closeSound(); }
void wakeSound() { resumeStream(); }

}  // namespace tk::detail

EMSCRIPTEN_BINDINGS(games_sound) {
  emscripten::function("cuePull", &tk::detail::pull);
  emscripten::function("cueResting", &tk::detail::resting);
}
