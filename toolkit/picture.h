// picture.h — TPicture: a JPEG held as its file bytes, checked at load, decoded at first draw, kept by content.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

namespace tk {

// What is learnt of a picture's content (its header, its refusal, its
// drawings) is kept by the bytes, never by the name: a load that reads bytes
// seen before neither checks nor decodes them again. A few contents are kept,
// and a bounded amount of their drawings.
class TPicture {
public:
  // Reads the whole file from the working directory (or an absolute path);
  // picks the decoder by extension. Throws EFOpenError or EJPEG; on failure
  // the picture keeps what it held.
  void LoadFromFile(const QString& fileName);
  // A built-in picture (Qt resource path).
  void LoadFromResource(const QString& path);
  void Clear() {
    bytes_.clear();
    data_.reset();
    outOfTime_ = 0;
  }

  bool Empty() const { return !data_; }
  QSize Size() const;
  // Whether both hold the same bytes.
  bool SameContent(const TPicture& other) const;

  // The picture scaled to `target` by dropping or repeating pixels; a few
  // sizes are kept. Null if the data fails to decode (see Failed()), and from
  // then on for these bytes; a decode ended by the processor-time limit fails
  // this load only, and the next load of the bytes tries again.
  QImage Render(QSize target) const;
  bool Failed() const;
  int FailureCode() const;

  // Reads a file whole, refusing anything that is not a regular file or is
  // larger than the limit. Throws EFOpenError with the full path. The first
  // kHeadBytes of a larger file go to `checkHead` before the rest is read;
  // it may throw to refuse the file there.
  static QByteArray ReadFileBytes(const QString& fileName, qint64 limit,
                                  const std::function<void(const QByteArray& head)>& checkHead = {});
  static constexpr qsizetype kHeadBytes = 64 * 1024;

  // How many contents are kept, and how many bytes of drawings at most.
  static constexpr int kKeptContents = 16;
  static constexpr int kKeptDrawingsPerContent = 4;
  static constexpr qint64 kKeptDrawingBytes = 16LL * 1024 * 1024;

private:
  // Checks the header and takes the bytes; throws EJPEG and keeps the old picture.
  void adopt(QByteArray bytes);

  struct Data;
  struct Kept;
  QByteArray bytes_;
  std::shared_ptr<Data> data_;  // shared by every picture of the same bytes
  mutable int outOfTime_ = 0;   // the error of a decode the clock ended, this load only
};

}  // namespace tk
