// web/readfile.cpp — reading a regular file whole from the page's in-memory file system.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/readfile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "toolkit/errors.h"

namespace tk {

namespace {

[[noreturn]] void failOpen(const QString& fileName, int error) {
  throw EFOpenError(cannotOpenMessage(fullPathOf(fileName), QString::fromLocal8Bit(std::strerror(error))));
}

qsizetype readUpTo(int fd, char* into, qsizetype size, const QString& fileName) {
  qsizetype got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, into + got, size_t(size - got));
    if (n < 0)
      failOpen(fileName, errno);
    if (n == 0)
      break;
    got += n;
  }
  return got;
}

}  // namespace

// The page's files are emscripten's: the arrow files it put into the working directory, and its /dev, whose
// devices are refused as on Linux. Nothing else writes them while a file is read, so one look is enough.
QByteArray readRegularFile(const QString& fileName, qint64 limit, qsizetype headBytes,
                           const std::function<void(const QByteArray& head)>& checkHead) {
  const QByteArray local = QFile::encodeName(fileName);
  struct stat st {};
  if (::stat(local.constData(), &st) != 0)
    failOpen(fileName, errno);
  if (S_ISDIR(st.st_mode))
    failOpen(fileName, EISDIR);
  if (!S_ISREG(st.st_mode))
    throw EFOpenError(cannotOpenMessage(fullPathOf(fileName), QStringLiteral("Not a regular file")));
  if (st.st_size > limit)
    failOpen(fileName, EFBIG);
  const int fd = ::open(local.constData(), O_RDONLY);
  if (fd < 0)
    failOpen(fileName, errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
  qsizetype got = 0;
  if (checkHead && st.st_size > headBytes) {
    got = readUpTo(fd, bytes.data(), headBytes, fileName);
    checkHead(QByteArray::fromRawData(bytes.constData(), got));
  }
  got += readUpTo(fd, bytes.data() + got, bytes.size() - got, fileName);
  bytes.resize(got);
  return bytes;
}

}  // namespace tk
