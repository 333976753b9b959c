// look.h — the classic look every window of the program shares: style, system colours, window font.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tk {

// Applies the look to the running Qt application; safe to call again.
void applyClassicLook();

}  // namespace tk
