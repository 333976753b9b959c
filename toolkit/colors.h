// colors.h — the classic system and named colours the window descriptions use.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QColor>

namespace tk {

// Classic (unthemed) desktop colours, fixed so the games look the same everywhere.
inline const QColor clBtnFace{212, 208, 200};
inline const QColor clBtnHighlight{255, 255, 255};
inline const QColor clBtnShadow{128, 128, 128};
inline const QColor clWindowText{0, 0, 0};
inline const QColor clBackground{58, 110, 165};
inline const QColor clRed{255, 0, 0};
inline const QColor clAqua{0, 255, 255};
inline const QColor clWhite{255, 255, 255};
inline const QColor clBlack{0, 0, 0};

}  // namespace tk
