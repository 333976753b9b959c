// web/fonts.cpp — the designed face's substitute carried inside the program: a browser offers no system fonts.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFontDatabase>

#include "toolkit/fonts.h"

namespace tk::detail {

// Liberation Sans as on the desktop, cut down at build time to the letters the games can show (Latin and
// Cyrillic), so both draw their texts with the same metrics.
QStringList windowFaces() {
  static const QStringList faces = [] {
    QStringList found = QFontDatabase::applicationFontFamilies(
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Regular.ttf")));
    found.append(QString::fromLatin1(kDesignedFace));
    return found;
  }();
  return faces;
}

}  // namespace tk::detail
