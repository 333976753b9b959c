// studio.h — the studio's texts shown by both games.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace studio {

// The studio's web site, shown in captions and messages.
inline const QString webAddress = QStringLiteral("www.zorvane.net");
// The credited names in the help messages.
inline const QString programmerCredit = QStringLiteral("Тимофей Заречный");
inline const QString ideaCredit = QStringLiteral("Вера Ольховская");

}  // namespace studio
