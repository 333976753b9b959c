// mixer.cpp — mixing cues: a new one starts at once, the ones before fade out.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tk {

namespace {

// The gain of a fading voice with `left` frames of its fade to go: 1 at the start, 0 at the end.
const std::array<float, CueMixer::kFadeFrames + 1>& fadeGains() {
  static const auto gains = [] {
    std::array<float, CueMixer::kFadeFrames + 1> g{};
    for (int left = 0; left <= CueMixer::kFadeFrames; ++left)
      g[std::size_t(left)] = float(0.5 - 0.5 * std::cos(std::numbers::pi * left / CueMixer::kFadeFrames));
    return g;
  }();
  return gains;
}

}  // namespace

bool CueMixer::busy() const {
  return pending_.load(std::memory_order_acquire) != nullptr ||
         std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.samples != nullptr; });
}

void CueMixer::reset() {
  pending_.store(nullptr, std::memory_order_relaxed);
  voices_ = {};
  quiet_ = 0;
}

void CueMixer::take(const CueSamples* samples) {
  for (Voice& v : voices_)
    if (v.samples && v.fade < 0)
      v.fade = kFadeFrames;
  // A free voice, or else the one nearest the end of its fade.
  auto slot = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.samples; });
  if (slot == voices_.end())
    slot = std::min_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) { return a.fade < b.fade; });
  *slot = Voice{samples, 0, -1};
}

void CueMixer::mix(std::int16_t* out, int frames) {
  if (const CueSamples* next = pending_.exchange(nullptr, std::memory_order_acquire))
    take(next);
  const auto& gains = fadeGains();
  for (int f = 0; f < frames; ++f) {
    float left = 0, right = 0;
    for (Voice& v : voices_) {
      if (!v.samples)
        continue;
      const float gain = v.fade < 0 ? 1.0f : gains[std::size_t(v.fade)];
      left += gain * float((*v.samples)[2 * v.frame]);
      right += gain * float((*v.samples)[2 * v.frame + 1]);
      ++v.frame;
      if (v.fade > 0)
        --v.fade;
      if (v.fade == 0 || 2 * v.frame >= v.samples->size())
        v = {};
    }
    const auto clip = [](float s) { return std::int16_t(std::lround(std::clamp(s, -32768.0f, 32767.0f))); };
    out[2 * f] = clip(left);
    out[2 * f + 1] = clip(right);
    quiet_ = out[2 * f] == 0 && out[2 * f + 1] == 0 ? quiet_ + 1 : 0;
  }
}

}  // namespace tk
