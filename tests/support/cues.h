// cues.h — what the tests hear of sound cues: a sink that records them, and measures of rendered cues.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "toolkit/sound.h"

namespace testing {

// Takes the cues a game plays, in order, while it lives; no sound is made.
class CueRecorder : public tk::CueSink {
public:
  CueRecorder() { tk::setCueSink(this); }
  ~CueRecorder() override { tk::setCueSink(nullptr); }
  CueRecorder(const CueRecorder&) = delete;
  CueRecorder& operator=(const CueRecorder&) = delete;
  void play(const tk::Cue& cue) override { played.push_back(cue); }
  std::vector<tk::Cue> played;
};

// One channel (0 left, 1 right) of interleaved stereo samples.
inline std::vector<int> channel(const std::vector<std::int16_t>& samples, int which) {
  std::vector<int> out;
  for (std::size_t i = std::size_t(which); i < samples.size(); i += 2)
    out.push_back(samples[i]);
  return out;
}

inline double msOf(std::size_t frames) { return 1000.0 * double(frames) / tk::kCueRate; }

inline double lengthMs(const std::vector<std::int16_t>& samples) { return msOf(samples.size() / 2); }

// The silence after the last sample that is not zero, in either channel.
inline double trailingSilenceMs(const std::vector<std::int16_t>& samples) {
  std::size_t frames = samples.size() / 2, last = frames;
  while (last > 0 && samples[2 * (last - 1)] == 0 && samples[2 * (last - 1) + 1] == 0)
    --last;
  return msOf(frames - last);
}

inline int peak(const std::vector<int>& ch) {
  int p = 0;
  for (int s : ch)
    p = std::max(p, std::abs(s));
  return p;
}

inline double peakDbfs(const std::vector<int>& ch) {
  const int p = peak(ch);
  return p ? 20 * std::log10(p / 32768.0) : -std::numeric_limits<double>::infinity();
}

// The pitch of the first sounding stretch, from its rising zero crossings.
inline double pitchHz(const std::vector<int>& ch) {
  std::size_t begin = 0;
  while (begin < ch.size() && ch[begin] == 0)
    ++begin;
  std::size_t first = 0, last = 0, rises = 0;
  for (std::size_t i = begin + 1; i < ch.size(); ++i) {
    if (ch[i - 1] <= 0 && ch[i] > 0) {
      if (!rises)
        first = i;
      last = i;
      ++rises;
    }
    if (ch[i] == 0 && ch[i - 1] == 0)
      break;  // the stretch has ended
  }
  return rises > 1 ? (rises - 1) * double(tk::kCueRate) / double(last - first) : 0;
}

// How far into a sounding stretch (from silence) or out of it the level jumps: the largest sample
// within the first and last millisecond of every stretch, as a share of the channel's peak.
// A tone cut on or off at full level clicks; a faded one starts and ends near nothing.
inline double edgeShare(const std::vector<int>& ch) {
  const int p = peak(ch);
  if (!p)
    return 0;
  const std::size_t ms = tk::kCueRate / 1000;
  int worst = 0;
  for (std::size_t i = 0; i < ch.size(); ++i) {
    const bool starts = ch[i] != 0 && (i == 0 || (ch[i - 1] == 0 && (i < 2 || ch[i - 2] == 0)));
    const bool ends = ch[i] != 0 && (i + 1 == ch.size() || (ch[i + 1] == 0 && (i + 2 >= ch.size() || ch[i + 2] == 0)));
    if (starts)
      for (std::size_t j = i; j < std::min(ch.size(), i + ms); ++j)
        worst = std::max(worst, std::abs(ch[j]));
    if (ends)
      for (std::size_t j = i + 1 > ms ? i + 1 - ms : 0; j <= i; ++j)
        worst = std::max(worst, std::abs(ch[j]));
  }
  return double(worst) / p;
}

// The largest step between neighbouring samples.
inline int largestStep(const std::vector<int>& ch) {
  int worst = 0;
  for (std::size_t i = 1; i < ch.size(); ++i)
    worst = std::max(worst, std::abs(ch[i] - ch[i - 1]));
  return worst;
}

// The same as a share of the channel's peak: a smooth tone of f Hz steps at most 2πf/rate of its peak.
inline double largestStepShare(const std::vector<int>& ch) {
  const int p = peak(ch);
  return p ? double(largestStep(ch)) / p : 0;
}

}  // namespace testing
