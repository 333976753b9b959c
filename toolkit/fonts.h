// fonts.h — maps the designed window font onto an installed sans-serif that covers Cyrillic.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFont>
#include <QStringList>

namespace tk {

// Registers the substitution once; safe to call again.
void installFontSubstitutes();

// The designed "MS Sans Serif" at a character (em) height in pixels.
QFont windowFont(int characterHeight);

namespace detail {
constexpr const char* kDesignedFace = "MS Sans Serif";
// The faces asked for the designed font, the first one present taken (linux/fonts.cpp, windows/fonts.cpp).
QStringList windowFaces();
}  // namespace detail

}  // namespace tk
