// display.h — the program's QApplication, made as the platform's display wants it.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QApplication>
#include <memory>

namespace tk::detail {

// Made once, by the program's own application object (linux/display.cpp, windows/display.cpp).
std::unique_ptr<QApplication> newQApplication(int& argc, char** argv);

}  // namespace tk::detail
