// picture.cpp — bounded file reading, header checks, lazy decoding, and what is kept of each content.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <list>
#include <vector>

#include "toolkit/errors.h"
#include "toolkit/jpeg.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tk {

struct TPicture::Data {
  // The content: its length and two hashes of its bytes under seeds drawn
  // at start, so no file can be made to pass for another.
  struct Key {
    qsizetype length = -1;
    size_t hash[2] = {};
    bool operator==(const Key&) const = default;
  };
  struct Drawing {
    QSize target;
    QImage image;
  };

  Key key;
  QSize size;
  int refusal = 0;  // the header's error: these bytes never load
  int failure = 0;  // the decoder's error or a blown budget: these bytes never draw
  std::vector<Drawing> drawings;  // the latest first
};

// The contents seen last, the latest first. Main thread only.
struct TPicture::Kept {
  static Data::Key keyOf(const QByteArray& bytes) {
    static const size_t seeds[2] = {size_t(QRandomGenerator::system()->generate64() | 1),
                                    size_t(QRandomGenerator::system()->generate64() | 1)};
    Data::Key key;
    key.length = bytes.size();
    for (int i = 0; i < 2; ++i)
      key.hash[i] = qHashBits(bytes.constData(), size_t(bytes.size()), seeds[i]);
    return key;
  }

  static std::list<std::shared_ptr<Data>>& all() {
    static std::list<std::shared_ptr<Data>> list;
    return list;
  }

  static std::shared_ptr<Data> find(const Data::Key& key) {
    auto& list = all();
    for (auto it = list.begin(); it != list.end(); ++it)
      if ((*it)->key == key) {
        list.splice(list.begin(), list, it);
        return list.front();
      }
    return {};
  }

  static void add(std::shared_ptr<Data> data) {
    all().push_front(std::move(data));
    trim();
  }

  static qint64 drawingBytes(const Data& data) {
    qint64 bytes = 0;
    for (const Data::Drawing& d : data.drawings)
      bytes += d.image.sizeInBytes();
    return bytes;
  }

  // Drops the contents used longest ago until the rest fit. A picture that
  // holds a dropped content keeps it.
  static void trim() {
    auto& list = all();
    qint64 bytes = 0;
    for (const auto& data : list)
      bytes += drawingBytes(*data);
    while (!list.empty() && (list.size() > std::size_t(kKeptContents) || bytes > kKeptDrawingBytes)) {
      bytes -= drawingBytes(*list.back());
      list.pop_back();
    }
  }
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
#endif

}  // namespace

QByteArray TPicture::ReadFileBytes(const QString& fileName, qint64 limit,
                                   const std::function<void(const QByteArray& head)>& checkHead) {
#ifdef Q_OS_UNIX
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
  if (checkHead && st.st_size > kHeadBytes) {
    // Looked at in memory already in use: a file refused by its beginning
    // is never read into up to 32 MiB of memory touched for the first time.
    char head[kHeadBytes];
    got = readUpTo(fd, head, kHeadBytes, fileName);
    checkHead(QByteArray::fromRawData(head, qsizetype(got)));
    makeRoom();
    std::memcpy(bytes.data(), head, std::size_t(got));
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
#else
  const QString fullPath = fullPathOf(fileName);
  const QFileInfo info(fileName);
  QFile file(fileName);
  if (info.isDir() || (info.exists() && !info.isFile()))
    throw EFOpenError(cannotOpenMessage(fullPath, QStringLiteral("Not a regular file")));
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(cannotOpenMessage(fullPath, file.errorString()));
  if (file.size() > limit)
    throw EFOpenError(cannotOpenMessage(fullPath, QStringLiteral("File too large")));
  if (checkHead && file.size() > kHeadBytes)
    checkHead(file.peek(kHeadBytes));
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
  adopt(ReadFileBytes(fileName, jpeg::kMaxFileBytes, [](const QByteArray& head) {
    if (const int code = jpeg::refusalOfBeginning(head))
      throw EJPEG(code);
  }));
}

void TPicture::LoadFromResource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(cannotOpenMessage(path, file.errorString()));
  adopt(file.readAll());
}

void TPicture::adopt(QByteArray bytes) {
  const Data::Key key = Kept::keyOf(bytes);
  std::shared_ptr<Data> data = Kept::find(key);
  if (!data) {
    data = std::make_shared<Data>();
    data->key = key;
    try {
      data->size = jpeg::readHeader(bytes).size;
    } catch (const EJPEG& e) {
      data->refusal = e.code();
    }
    Kept::add(data);
  }
  if (data->refusal)
    throw EJPEG(data->refusal);  // before anything changes
  bytes_ = std::move(bytes);
  data_ = std::move(data);
  outOfTime_ = 0;
}

QSize TPicture::Size() const { return data_ ? data_->size : QSize(); }

bool TPicture::SameContent(const TPicture& other) const {
  return data_ && other.data_ && data_->key == other.data_->key;
}

QImage TPicture::Render(QSize target) const {
  if (!data_ || target.isEmpty() || data_->failure || outOfTime_)
    return {};
  auto& drawings = data_->drawings;
  for (auto it = drawings.begin(); it != drawings.end(); ++it)
    if (it->target == target) {
      std::rotate(drawings.begin(), it, it + 1);
      return drawings.front().image;
    }
  int failure = 0;
  bool outOfTime = false;
  QImage image = jpeg::decode(bytes_, target, &failure, &outOfTime);
  if (outOfTime) {
    outOfTime_ = failure;  // the clock's verdict, not the bytes'
  } else if (failure) {
    data_->failure = failure;
    drawings.clear();
  } else {
    drawings.insert(drawings.begin(), {target, image});
    if (drawings.size() > std::size_t(kKeptDrawingsPerContent))
      drawings.pop_back();
  }
  Kept::trim();
  return image;
}

bool TPicture::Failed() const { return FailureCode() != 0; }
int TPicture::FailureCode() const { return !data_ ? 0 : data_->failure ? data_->failure : outOfTime_; }

}  // namespace tk
