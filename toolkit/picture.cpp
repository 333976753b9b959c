// picture.cpp — header checks, lazy decoding, and what is kept of each content.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/picture.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <list>
#include <vector>

#include "toolkit/errors.h"
#include "toolkit/jpeg.h"
#include "toolkit/readfile.h"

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

bool isJpegName(const QString& fileName) {
  const QString ext = QFileInfo(fileName).suffix().toLower();
  return ext == u"jpg" || ext == u"jpeg" || ext == u"jpe" || ext == u"jfif";
}

}  // namespace

QByteArray TPicture::ReadFileBytes(const QString& fileName, qint64 limit,
                                   const std::function<void(const QByteArray& head)>& checkHead) {
  return readRegularFile(fileName, limit, kHeadBytes, checkHead);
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
