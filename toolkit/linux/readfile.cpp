// linux/readfile.cpp — reading a regular file whole: look with stat, open without blocking, read to the end.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/readfile.h"

#include <QFile>
#include <QVarLengthArray>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "toolkit/errors.h"

namespace tk {

namespace {

// A large file is read into memory never touched before, which costs a page
// fault per 4 KiB, and on some virtual machines those are dear: reading and
// hashing 32 MiB took 150 ms of processor time here, in huge pages 15 to 20
// (more when the kernel must first gather them).
void adviseHugePages(char* p, qsizetype size) {
#ifdef MADV_HUGEPAGE
  constexpr quintptr kHuge = 2 * 1024 * 1024;
  const quintptr begin = (quintptr(p) + kHuge - 1) & ~(kHuge - 1);
  const quintptr end = (quintptr(p) + quintptr(size)) & ~(kHuge - 1);
  if (end > begin)
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  Q_UNUSED(p);
  Q_UNUSED(size);
#endif
}

// The full path is made only for the message: it costs a system call.
[[noreturn]] void failOpen(const QString& fileName, int error) {
  throw EFOpenError(cannotOpenMessage(fullPathOf(fileName), QString::fromLocal8Bit(std::strerror(error))));
}

[[noreturn]] void failNotRegular(const QString& fileName) {
  throw EFOpenError(cannotOpenMessage(fullPathOf(fileName), QStringLiteral("Not a regular file")));
}

// Up to `size` bytes, fewer only at the end of the file.
qsizetype readUpTo(int fd, char* into, qsizetype size, const QString& fileName) {
  qsizetype got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, into + got, size_t(size - got));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      failOpen(fileName, errno);
    if (n == 0)
      break;
    got += n;
  }
  return got;
}
}  // namespace

QByteArray readRegularFile(const QString& fileName, qint64 limit, qsizetype headBytes,
                           const std::function<void(const QByteArray& head)>& checkHead) {
  const QByteArray local = QFile::encodeName(fileName);
  // Look before opening: opening a FIFO or a device can block or act.
  struct stat st {};
  if (::stat(local.constData(), &st) != 0)
    failOpen(fileName, errno);
  if (S_ISDIR(st.st_mode))
    failOpen(fileName, EISDIR);
  if (!S_ISREG(st.st_mode))
    failNotRegular(fileName);
  const int fd = ::open(local.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    failOpen(fileName, errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0)
    failOpen(fileName, errno);
  if (!S_ISREG(st.st_mode))  // replaced between the two looks
    failNotRegular(fileName);
  if (st.st_size > limit)
    failOpen(fileName, EFBIG);
  QByteArray bytes;
  qint64 got = 0;
  const auto makeRoom = [&bytes, &st] {
    bytes.resize(qsizetype(st.st_size));
    adviseHugePages(bytes.data(), bytes.size());
  };
  if (checkHead && st.st_size > headBytes) {
    // Looked at in memory already in use: a file refused by its beginning
    // is never read into up to 32 MiB of memory touched for the first time.
    QVarLengthArray<char, 64 * 1024> head(headBytes);
    got = readUpTo(fd, head.data(), headBytes, fileName);
    checkHead(QByteArray::fromRawData(head.data(), qsizetype(got)));
    makeRoom();
    std::memcpy(bytes.data(), head.data(), std::size_t(got));
  } else {
    makeRoom();
  }
  got += readUpTo(fd, bytes.data() + got, bytes.size() - qsizetype(got), fileName);
  // A file may grow while we read it, or report a size that is not its
  // length: read on to its end, up to the limit. The end of a file of the
  // size it reported is found without growing the buffer, which would copy it.
  if (got == bytes.size()) {
    char more[4096];
    for (qsizetype n; (n = readUpTo(fd, more, sizeof more, fileName)) > 0; got += n) {
      if (got + n > limit)
        failOpen(fileName, EFBIG);
      bytes.append(more, n);
    }
  }
  bytes.resize(qsizetype(got));
  return bytes;
}

}  // namespace tk
