// picture.h — TPicture: a JPEG held as its file bytes, checked at load, decoded at first draw.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

namespace tk {

class TPicture {
public:
  // Reads the whole file from the working directory (or an absolute path);
  // picks the decoder by extension. Throws EFOpenError or EJPEG; on failure
  // the picture keeps what it held.
  void LoadFromFile(const QString& fileName);
  // A built-in picture (Qt resource path).
  void LoadFromResource(const QString& path);
  void Clear() { data_.reset(); }

  bool Empty() const { return !data_; }
  QSize Size() const;

  // The picture scaled to `target` by dropping or repeating pixels; the last
  // size asked for is kept. Null if the data fails to decode (see Failed()).
  QImage Render(QSize target) const;
  bool Failed() const;
  int FailureCode() const;

  // Reads a file whole, refusing anything that is not a regular file or is
  // larger than the limit. Throws EFOpenError with the full path.
  static QByteArray ReadFileBytes(const QString& fileName, qint64 limit);

private:
  // Checks the header and takes the bytes; throws EJPEG and keeps the old picture.
  void adopt(QByteArray bytes);

  struct Data;
  std::shared_ptr<Data> data_;
};

}  // namespace tk
