// taskbar.h — whether a window has a taskbar entry of its own.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace tk {

// Asks the window manager for no taskbar entry of the window's own (X11; elsewhere nothing is asked).
// Works before and after the window is shown.
void askNoTaskbarEntry(QWidget* window, bool skip);

}  // namespace tk
