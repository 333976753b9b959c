// inttext.h — integers as decimal text and back.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Decimal text of a signed 32-bit integer: "-" when negative, no padding.
QString IntToStr(int value);
// Parses decimal text (optional sign, surrounding blanks allowed); throws
// tk::Exception "'text' is not a valid integer value" otherwise.
int StrToInt(const QString& text);
