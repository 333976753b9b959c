// fonts.cpp — font mapping for the designed window font.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/fonts.h"

#include <QStringList>

namespace tk {

namespace {
const QString kDesigned = QStringLiteral("MS Sans Serif");
}

void installFontSubstitutes() {
  // Liberation Sans keeps the narrow metrics the layouts were drawn for; DejaVu
  // Sans is the fallback. Both carry Cyrillic.
  QFont::insertSubstitutions(kDesigned, {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                         QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
}

QFont windowFont(int characterHeight) {
  QFont f(kDesigned);
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(characterHeight);
  return f;
}

}  // namespace tk
