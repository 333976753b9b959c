// windows/taskbar.cpp — no hint to give: the taskbar shows only the main form, the others are owned by it.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/taskbar.h"

namespace tk {

void askNoTaskbarEntry(QWidget*, bool) {}

}  // namespace tk
