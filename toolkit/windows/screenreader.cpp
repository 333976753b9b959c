// windows/screenreader.cpp — the system's screen reader flag, asked afresh every time.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "toolkit/screenreader.h"

namespace tk {

bool screenReaderRunning() {
  BOOL running = FALSE;
  return SystemParametersInfoW(SPI_GETSCREENREADER, 0, &running, 0) && running;
}

// Windows tells of a change only by a broadcast to top-level windows; asking costs nothing.
void watchScreenReader(std::function<void(bool)>) {}

}  // namespace tk
