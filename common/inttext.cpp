// inttext.cpp — integer text conversions.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/inttext.h"

#include "toolkit/errors.h"

// Converts through Qt's number routines, with a failed parse raised as an exception, not returned
// as zero.
QString IntToStr(int value) { return QString::number(value); }

int StrToInt(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  // Empty text and overflow, such as 2147483648, also end here.
  if (!ok)
    throw tk::Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return value;
}
