// systemtext.h — file paths and the system's reasons as the error texts write them on each platform.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDir>
#include <QString>

namespace testing {

// A file's full path in `folder`, with the system's separators.
inline QString fullPath(const QString& folder, const QString& name) {
  return QDir::toNativeSeparators(QDir(folder).filePath(name));
}

// The system's reason for a file that is not there, without its closing stop.
inline QString noSuchFileReason() {
#ifdef Q_OS_WIN
  // Windows' own words ("The system cannot find the file specified"; Wine says "File not found").
  // ERROR_FILE_NOT_FOUND; <windows.h> is left out, its VK_ macros clash with the toolkit's keys.
  QString reason = qt_error_string(2).trimmed();
  while (reason.endsWith(u'.'))
    reason.chop(1);
  return reason;
#else
  return QStringLiteral("No such file or directory");
#endif
}

}  // namespace testing
