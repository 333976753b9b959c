// picture.cpp — bounded file reading, header checks and lazy decoding.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "toolkit/errors.h"
#include "toolkit/jpeg.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tk {

struct TPicture::Data {
  QByteArray bytes;
  QSize size;
  mutable QSize renderedFor;
  mutable QImage rendered;
  mutable int failure = 0;
};

namespace {

QString fullPathOf(const QString& fileName) {
  // filePath adds no second separator when the folder is the root.
  return QDir::toNativeSeparators(QDir(QDir::currentPath()).filePath(fileName));
}

bool isJpegName(const QString& fileName) {
  const QString ext = QFileInfo(fileName).suffix().toLower();
  return ext == u"jpg" || ext == u"jpeg" || ext == u"jpe" || ext == u"jfif";
}

#ifdef Q_OS_UNIX
[[noreturn]] void failOpen(const QString& fullPath, int error) {
  throw EFOpenError(cannotOpenMessage(fullPath, QString::fromLocal8Bit(std::strerror(error))));
}
#endif

}  // namespace

QByteArray TPicture::ReadFileBytes(const QString& fileName, qint64 limit) {
  const QString fullPath = fullPathOf(fileName);
#ifdef Q_OS_UNIX
  const QByteArray local = QFile::encodeName(fileName);
  // Look before opening: opening a FIFO or a device can block or act.
  struct stat st {};
  if (::stat(local.constData(), &st) != 0)
    failOpen(fullPath, errno);
  if (S_ISDIR(st.st_mode))
    failOpen(fullPath, EISDIR);
  if (!S_ISREG(st.st_mode))
    throw EFOpenError(cannotOpenMessage(fullPath, QStringLiteral("Not a regular file")));
  const int fd = ::open(local.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    failOpen(fullPath, errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0)
    failOpen(fullPath, errno);
  if (!S_ISREG(st.st_mode))  // replaced between the two looks
    throw EFOpenError(cannotOpenMessage(fullPath, QStringLiteral("Not a regular file")));
  if (st.st_size > limit)
    failOpen(fullPath, EFBIG);
  QByteArray bytes;
  bytes.resize(qsizetype(st.st_size));
  qint64 got = 0;
  // Read until end of file, growing only up to the limit: a file may grow
  // while we read it, or report a size that is not its length.
  for (;;) {
    if (got == bytes.size()) {
      if (got > limit)
        failOpen(fullPath, EFBIG);
      bytes.resize(qsizetype(std::min<qint64>(limit + 1, std::max<qint64>(got * 2, 4096))));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      failOpen(fullPath, errno);
    }
    if (n == 0)
      break;
    got += n;
  }
  if (got > limit)
    failOpen(fullPath, EFBIG);
  bytes.resize(qsizetype(got));
  return bytes;
#else
  const QFileInfo info(fileName);
  QFile file(fileName);
  if (info.isDir() || (info.exists() && !info.isFile()))
    throw EFOpenError(cannotOpenMessage(fullPath, QStringLiteral("Not a regular file")));
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(cannotOpenMessage(fullPath, file.errorString()));
  if (file.size() > limit)
    throw EFOpenError(cannotOpenMessage(fullPath, QStringLiteral("File too large")));
  QByteArray bytes = file.read(limit + 1);
  if (bytes.size() > limit)
    throw EFOpenError(cannotOpenMessage(fullPath, QStringLiteral("File too large")));
  return bytes;
#endif
}

void TPicture::LoadFromFile(const QString& fileName) {
  if (!isJpegName(fileName))
    throw Exception(QStringLiteral("Unknown picture file extension (.%1)")
                        .arg(QFileInfo(fileName).suffix()));
  adopt(ReadFileBytes(fileName, jpeg::kMaxFileBytes));
}

void TPicture::LoadFromResource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(cannotOpenMessage(path, file.errorString()));
  adopt(file.readAll());
}

void TPicture::adopt(QByteArray bytes) {
  auto data = std::make_shared<Data>();
  data->size = jpeg::readHeader(bytes).size;  // throws before anything changes
  data->bytes = std::move(bytes);
  data_ = std::move(data);
}

QSize TPicture::Size() const { return data_ ? data_->size : QSize(); }

QImage TPicture::Render(QSize target) const {
  if (!data_ || target.isEmpty() || data_->failure)
    return {};
  if (data_->renderedFor != target) {
    data_->rendered = jpeg::decode(data_->bytes, target, &data_->failure);
    data_->renderedFor = target;
  }
  return data_->rendered;
}

bool TPicture::Failed() const { return data_ && data_->failure != 0; }
int TPicture::FailureCode() const { return data_ ? data_->failure : 0; }

}  // namespace tk
