// screenreader.h — whether a screen reader runs, followed while the program runs.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>

namespace tk {

// Whether a screen reader runs now, as far as the program knows.
bool screenReaderRunning();

// Starts following the screen reader (once; later calls only replace onChange). onChange runs on
// the user-interface thread when one starts or stops, as the platform tells of it (Linux: the
// accessibility bus; Windows: the settings broadcast, and one already running at once). Windows
// programs may set the flag without the broadcast, so there screenReaderRunning() asks afresh every time.
void watchScreenReader(std::function<void(bool running)> onChange);

}  // namespace tk
