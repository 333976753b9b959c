// random.h — the run-time library's pseudo-random generator: a 32-bit linear congruential sequence.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

namespace tk {

// The generator's state; readable and writable, as games and tests may seed it.
extern std::uint32_t RandSeed;

// Seeds from the low 32 bits of a high-resolution clock.
void Randomize();
// A value from 0 to range-1, each equally likely for small ranges.
int Random(int range);

}  // namespace tk
