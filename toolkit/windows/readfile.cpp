// windows/readfile.cpp — reading a regular file whole: device names refused by name, the rest by handle type.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/readfile.h"

#include <QDir>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>

#include "toolkit/errors.h"

#include <windows.h>

namespace tk {

namespace {

// The full path is made only for the message.
[[noreturn]] void fail(const QString& fileName, const QString& reason) {
  throw EFOpenError(cannotOpenMessage(fullPathOf(fileName), reason));
}

// The system's own words for the error, as every program here shows them.
[[noreturn]] void failOpen(const QString& fileName, DWORD error) {
  fail(fileName, qt_error_string(int(error)));
}

// CON, NUL, COM1… name a device in every folder and with any extension
// ("nul.jpg", "com1 .jpg"): opening one may wait on it or make it act.
bool isDeviceName(const QString& fileName) {
  const QString name = QDir::fromNativeSeparators(fileName).section(u'/', -1);
  QString stem = name.section(u'.', 0, 0);
  while (stem.endsWith(u' '))
    stem.chop(1);
  stem = stem.toUpper();
  static const QStringList plain = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                    QStringLiteral("NUL"), QStringLiteral("CONIN$"),
                                    QStringLiteral("CONOUT$")};
  if (plain.contains(stem))
    return true;
  // COM1 to COM9, LPT1 to LPT9, and the superscript digits Windows takes too.
  if (stem.size() == 4 && (stem.startsWith(u"COM") || stem.startsWith(u"LPT"))) {
    const QChar d = stem.at(3);
    return (d >= u'1' && d <= u'9') || d == QChar(0xB9) || d == QChar(0xB2) || d == QChar(0xB3);
  }
  return false;
}

// A path into the device namespace (\\.\, \\?\) reaches pipes and devices by any name.
bool isDevicePath(const QString& fileName) {
  const QString p = QDir::fromNativeSeparators(fileName);
  return p.startsWith(u"//./") || p.startsWith(u"//?/");
}

// Up to `size` bytes, fewer only at the end of the file.
qsizetype readUpTo(HANDLE h, char* into, qsizetype size, const QString& fileName) {
  qsizetype got = 0;
  while (got < size) {
    DWORD n = 0;
    const DWORD ask = DWORD(std::min<qsizetype>(size - got, 1 << 30));
    if (!ReadFile(h, into + got, ask, &n, nullptr))
      failOpen(fileName, GetLastError());
    if (n == 0)
      break;
    got += qsizetype(n);
  }
  return got;
}

}  // namespace

QByteArray readRegularFile(const QString& fileName, qint64 limit, qsizetype headBytes,
                           const std::function<void(const QByteArray& head)>& checkHead) {
  if (isDeviceName(fileName) || isDevicePath(fileName))
    fail(fileName, QStringLiteral("Not a regular file"));
  const std::wstring native = QDir::toNativeSeparators(fileName).toStdWString();
  // Opening a folder fails with "access denied"; say what it is instead.
  const DWORD attributes = GetFileAttributesW(native.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    failOpen(fileName, GetLastError());
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    fail(fileName, QStringLiteral("Is a directory"));
  const HANDLE h = CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    failOpen(fileName, GetLastError());
  struct Closer {
    HANDLE h;
    ~Closer() { CloseHandle(h); }
  } closer{h};
  // Whatever the name said: only a file on a disk is read.
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info))
    fail(fileName, QStringLiteral("Not a regular file"));
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)  // replaced between the two looks
    fail(fileName, QStringLiteral("Is a directory"));
  const qint64 size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  if (size > limit)
    fail(fileName, QStringLiteral("File too large"));

  QByteArray bytes;
  qsizetype got = 0;
  if (checkHead && size > headBytes) {
    QVarLengthArray<char, 64 * 1024> head(headBytes);
    got = readUpTo(h, head.data(), headBytes, fileName);
    checkHead(QByteArray::fromRawData(head.data(), got));
    bytes.resize(qsizetype(size));
    std::copy_n(head.data(), got, bytes.data());
  } else {
    bytes.resize(qsizetype(size));
  }
  got += readUpTo(h, bytes.data() + got, bytes.size() - got, fileName);
  // A file may grow while it is read: read on to its end, up to the limit.
  if (got == bytes.size()) {
    char more[4096];
    for (qsizetype n; (n = readUpTo(h, more, sizeof more, fileName)) > 0; got += n) {
      if (got + n > limit)
        fail(fileName, QStringLiteral("File too large"));
      bytes.append(more, n);
    }
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace tk
