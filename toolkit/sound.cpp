// sound.cpp — rendering cues into samples and WAV bytes, and sending them where they go.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/sound.h"

#include <QtEndian>
#include <cmath>
#include <map>
#include <numbers>

#include "toolkit/screenreader.h"

namespace tk {

namespace {

CueSink* testSink = nullptr;

int samplesFor(int ms) { return ms * kCueRate / 1000; }

// Rendered once per cue, kept for the program's life: the platform may still read one that plays.
const QByteArray& wavOf(const Cue& cue) {
  static std::map<Cue, QByteArray> rendered;
  auto it = rendered.find(cue);
  if (it == rendered.end())
    it = rendered.emplace(cue, cueWav(cue)).first;
  return it->second;
}

void followScreenReader() {
  static const bool following = [] {
    watchScreenReader([](bool running) {
      if (running)
        detail::openSound();
      else
        detail::closeSound();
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

QByteArray cueWav(const Cue& cue) {
  const std::vector<std::int16_t> samples = renderCue(cue);
  const quint32 dataBytes = quint32(samples.size() * 2);
  QByteArray wav(44 + qsizetype(dataBytes), '\0');
  char* p = wav.data();
  auto tag = [&p](const char* four) {
    std::copy(four, four + 4, p);
    p += 4;
  };
  auto u32 = [&p](quint32 v) {
    qToLittleEndian(v, p);
    p += 4;
  };
  auto u16 = [&p](quint16 v) {
    qToLittleEndian(v, p);
    p += 2;
  };
  tag("RIFF");
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(2);  // stereo
  u32(kCueRate);
  u32(kCueRate * 4);
  u16(4);
  u16(16);
  tag("data");
  u32(dataBytes);
  for (std::int16_t s : samples) {
    qToLittleEndian(s, p);
    p += 2;
  }
  return wav;
}

void prepareCues(std::span<const Cue> cues) {
  for (const Cue& cue : cues)
    wavOf(cue);
  followScreenReader();
}

void playCue(const Cue& cue) {
  if (testSink) {
    testSink->play(cue);
    return;
  }
  followScreenReader();
  if (screenReaderRunning())
    detail::playSound(wavOf(cue));
}

void setCueSink(CueSink* sink) { testSink = sink; }

}  // namespace tk
