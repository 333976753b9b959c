// readfile.h — reading an outside file whole, refusing anything that is not a regular file of bounded size.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QDir>
#include <QString>
#include <functional>

namespace tk {

// Reads fileName (relative to the working directory, or absolute) whole.
// A folder, a device, a pipe or anything else that is not a regular file is
// refused before a byte is read, and on Windows the reserved device names
// (CON, NUL, COM1…) before the file is opened. A file over `limit` bytes is
// refused. The first headBytes of a larger file go to checkHead before the
// rest is read; it may throw to refuse the file there. Every refusal throws
// EFOpenError naming the full path (see cannotOpenMessage()).
QByteArray readRegularFile(const QString& fileName, qint64 limit, qsizetype headBytes,
                           const std::function<void(const QByteArray& head)>& checkHead);

// The full path of fileName as the system writes it, for messages.
inline QString fullPathOf(const QString& fileName) {
  // filePath adds no second separator when the folder is the root.
  return QDir::toNativeSeparators(QDir(QDir::currentPath()).filePath(fileName));
}

}  // namespace tk
