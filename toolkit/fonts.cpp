// fonts.cpp — font mapping for the designed window font.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/fonts.h"

#include <QStringList>

namespace tk {

namespace {
const QString kDesigned = QStringLiteral("MS Sans Serif");
#ifdef Q_OS_WIN
// Windows still holds the designed face as a raster font, in a few sizes and
// one code page; its own substitute, which every Windows since 2000 carries,
// is scalable and has Cyrillic. Asked for first, so the raster face is never taken.
const QString kDesignedScalable = QStringLiteral("Microsoft Sans Serif");
#endif
}

void installFontSubstitutes() {
  // Liberation Sans keeps the narrow metrics the layouts were drawn for; DejaVu
  // Sans is the fallback. Both carry Cyrillic.
  QFont::insertSubstitutions(kDesigned, {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                         QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
}

QFont windowFont(int characterHeight) {
#ifdef Q_OS_WIN
  QFont f(QStringList{kDesignedScalable, kDesigned});
#else
  QFont f(kDesigned);
#endif
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(characterHeight);
  return f;
}

}  // namespace tk
