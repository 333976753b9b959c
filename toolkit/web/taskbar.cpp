// web/taskbar.cpp — a page has no taskbar: nothing to ask.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/taskbar.h"

namespace tk {

void askNoTaskbarEntry(QWidget*, bool) {}

}  // namespace tk
