// errors.cpp — failure types and the error-box text rules.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/errors.h"

namespace tk {

EJPEG::EJPEG(int code) : Exception(QStringLiteral("JPEG error #%1").arg(code)), code_(code) {}

QString withFullStop(const QString& message) {
  // A trailing space or line break also sorts before '.', so such text stays unchanged; '?' sorts
  // after it and gains a stop.
  if (message.isEmpty() || message.back().unicode() <= u'.')
    return message;
  return message + u'.';
}

QString cannotOpenMessage(const QString& fullPath, const QString& reason) {
  QString r = reason;
  // Strips any mixed run: "Denied. \n" becomes "Denied", and withFullStop can then add a single
  // stop.
  while (!r.isEmpty() && (r.back() == u' ' || r.back() == u'\n' || r.back() == u'\r' ||
                          r.back() == u'\t' || r.back() == u'.'))
    r.chop(1);
  // One arg() call fills both places, so a "%2" inside the path stays literal.
  return QStringLiteral("Cannot open file \"%1\". %2").arg(fullPath, r);
}

}  // namespace tk
