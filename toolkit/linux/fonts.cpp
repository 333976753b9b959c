// linux/fonts.cpp — the designed face by its name: the substitutes installed for it do the rest.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/fonts.h"

namespace tk::detail {

QStringList windowFaces() { return {QString::fromLatin1(kDesignedFace)}; }

}  // namespace tk::detail
