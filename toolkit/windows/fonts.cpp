// windows/fonts.cpp — the system's scalable twin of the designed face first.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/fonts.h"

namespace tk::detail {

// Windows still holds the designed face as a raster font, in a few sizes and one code page; its own
// substitute, which every Windows since 2000 carries, is scalable and has Cyrillic. Asked for first, so
// the raster face is never taken.
QStringList windowFaces() { return {QStringLiteral("Microsoft Sans Serif"), QString::fromLatin1(kDesignedFace)}; }

}  // namespace tk::detail
