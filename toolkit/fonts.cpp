// fonts.cpp — font mapping for the designed window font.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/fonts.h"

namespace tk {

void installFontSubstitutes() {
  // Liberation Sans keeps the narrow metrics the layouts were drawn for; DejaVu
  // Sans is the fallback. Both carry Cyrillic.
  QFont::insertSubstitutions(QString::fromLatin1(detail::kDesignedFace),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
                              QStringLiteral("DejaVu Sans")});
}

QFont windowFont(int characterHeight) {
  QFont f(detail::windowFaces());
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(characterHeight);
  return f;
}

}  // namespace tk
