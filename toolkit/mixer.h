// mixer.h — the cues of one program mixed into one stream: handed over on any thread, mixed on the sound thread.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "toolkit/sound.h"

namespace tk {

// Samples as renderCue makes them: 16-bit stereo at kCueRate, left and right interleaved.
using CueSamples = std::vector<std::int16_t>;

// A new cue starts on the next frame mixed; whatever still sounds fades out over kFadeFrames on a raised
// cosine instead of stopping mid-wave, which would click. Cues never queue. start() is the only call made
// off the sound thread and never waits: the cue goes over in one atomic exchange, so a second cue handed over
// before the sound thread took the first replaces it.
class CueMixer {
public:
  static constexpr int kFadeFrames = kCueRate * 4 / 1000;
  // Any thread. samples must outlive the mixer (the toolkit keeps its cues for the program's life).
  void start(const CueSamples* samples) { pending_.store(samples, std::memory_order_release); }

  // The sound thread only. Writes the next frames of the mix (2 * frames samples) to out.
  void mix(std::int16_t* out, int frames);
  // The sound thread only: how many frames mixed since the last one that sounded (as many as were ever
  // mixed if none did). What a stream holds ahead of the speaker is silence when it held no more than this.
  std::int64_t quietFrames() const { return quiet_; }
  // Whether a cue is handed over and not yet taken, or a cue still plays.
  bool busy() const;
  // The sound thread only, or while none runs: forgets every cue, handed over or playing, and the quiet count,
  // as when new. A stream that closes calls it, so the next one plays only what is handed over after.
  void reset();

private:
  struct Voice {
    const CueSamples* samples = nullptr;  // nullptr: a free voice
    std::size_t frame = 0;
    int fade = -1;  // frames left of its fade-out, or -1 while it plays whole
  };
  // A cue handed over every few milliseconds needs one voice playing and a few fading.
  std::array<Voice, 4> voices_{};
  std::atomic<const CueSamples*> pending_{nullptr};
  std::int64_t quiet_ = 0;

  void take(const CueSamples* samples);
};

}  // namespace tk
