// sound.cpp — rendering cues into samples and WAV bytes, and sending them where they go.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/sound.h"

#include <QCoreApplication>
#include <cmath>
#include <map>
#include <numbers>

#include "toolkit/mixer.h"
#include "toolkit/screenreader.h"

namespace tk {

namespace {

CueSink* testSink = nullptr;

int samplesFor(int ms) { return ms * kCueRate / 1000; }

// Rendered once per cue and never freed: the sound thread may mix them until the process is gone. A program
// that ends by exit() (Qt's xcb plugin does when the X connection breaks) runs the static destructors while
// that thread still runs, so these are no static object. Rendering happens on the user-interface thread only.
const CueSamples& samplesOf(const Cue& cue) {
  static auto* rendered = new std::map<Cue, CueSamples>;
  auto it = rendered->find(cue);
  if (it == rendered->end())
    it = rendered->emplace(cue, renderCue(cue)).first;
  return it->second;
}

// Cues prepared while no screen reader ran, rendered once one does. The user-interface thread's own.
std::vector<Cue>& unrendered() {
  static auto* cues = new std::vector<Cue>;
  return *cues;
}

void renderPrepared() {
  for (const Cue& cue : unrendered())
    samplesOf(cue);
  unrendered().clear();
}

void followScreenReader() {
  static const bool following = [] {
    // The sound thread is gone before the application object is.
    qAddPostRoutine(detail::endSound);
    watchScreenReader([](bool running) {
      if (running) {
        renderPrepared();
        detail::openSound();
      } else {
        detail::closeSound();
      }
    });
    return true;
  }();
  (void)following;
}

}  // namespace

std::vector<std::int16_t> renderCue(const Cue& cue) {
  int total = kCueSilenceMs;
  for (const Note& n : cue.notes)
    total += n.hz > 0 ? n.ms : 0;
  Q_ASSERT_X(total <= kCueMaxMs, "renderCue", "a cue longer than a fast tick");
  const double left = cue.pan > 0 ? 1 - cue.pan : 1;
  const double right = cue.pan < 0 ? 1 + cue.pan : 1;
  const int fade = samplesFor(kCueFadeMs);
  std::vector<std::int16_t> out;
  out.reserve(std::size_t(samplesFor(total)) * 2);
  for (const Note& n : cue.notes) {
    if (n.hz <= 0)
      break;
    const int count = samplesFor(n.ms);
    for (int i = 0; i < count; ++i) {
      const int edge = std::min(i, count - 1 - i);  // distance to the nearer end of the note
      const double envelope = edge >= fade ? 1 : 0.5 - 0.5 * std::cos(std::numbers::pi * edge / fade);
      const double v = kCueLevel * envelope * std::sin(2 * std::numbers::pi * n.hz * i / kCueRate) * 32767;
      out.push_back(std::int16_t(std::lround(v * left)));
      out.push_back(std::int16_t(std::lround(v * right)));
    }
  }
  out.resize(out.size() + std::size_t(samplesFor(kCueSilenceMs)) * 2, 0);
  return out;
}

void prepareCues(std::span<const Cue> cues) {
  // Without a screen reader no cue plays: rendering waits until one runs, not in the way of the first paint.
  unrendered().insert(unrendered().end(), cues.begin(), cues.end());
  followScreenReader();
  if (screenReaderRunning())
    renderPrepared();
}

void playCue(const Cue& cue) {
  if (testSink) {
    testSink->play(cue);
    return;
  }
  followScreenReader();
  if (!screenReaderRunning())
    return;
  detail::mixer().start(&samplesOf(cue));
  detail::wakeSound();
}

void setCueSink(CueSink* sink) { testSink = sink; }

CueMixer& detail::mixer() {
  static auto* theMixer = new CueMixer;  // never destroyed, as the cues above
  return *theMixer;
}

}  // namespace tk
