// errors.h — the failures the toolkit raises into a handler, and the text rule of the error box.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <exception>

namespace tk {

// A failure with a player-facing message; caught at the handler boundary.
class Exception : public std::exception {
public:
  explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
  const QString& message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

private:
  QString message_;
  QByteArray utf8_;
};

// A file that could not be opened or read.
class EFOpenError : public Exception {
public:
  using Exception::Exception;
};

// A picture whose data libjpeg rejected; code is libjpeg's message number.
class EJPEG : public Exception {
public:
  explicit EJPEG(int code);
  int code() const noexcept { return code_; }

private:
  int code_;
};

// Error-box text: a full stop is added unless the text is empty or ends in a
// character that sorts at or before '.', so "…!" or "…)" stay as they are.
QString withFullStop(const QString& message);

// "Cannot open file "<cwd>/<name>". <system reason>" with the reason trimmed of
// trailing blanks, line breaks and full stops.
QString cannotOpenMessage(const QString& fullPath, const QString& reason);

}  // namespace tk
