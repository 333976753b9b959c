// windows/display.cpp — the program's QApplication, as Qt makes it.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/display.h"

namespace tk::detail {

std::unique_ptr<QApplication> newQApplication(int& argc, char** argv) {
  return std::make_unique<QApplication>(argc, argv);
}

}  // namespace tk::detail
