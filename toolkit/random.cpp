// random.cpp — seeding and drawing from the linear congruential generator.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/random.h"

#include <chrono>

namespace tk {

std::uint32_t RandSeed = 0;

void Randomize() {
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  RandSeed = static_cast<std::uint32_t>(ticks);
}

int Random(int range) {
  RandSeed = RandSeed * 0x08088405u + 1u;
  if (range <= 0)
    return 0;
  // The high bits of the product pick the value, so all of the state counts.
  return static_cast<int>((static_cast<std::uint64_t>(RandSeed) * static_cast<std::uint32_t>(range)) >> 32);
}

}  // namespace tk
