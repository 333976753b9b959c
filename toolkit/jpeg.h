// jpeg.h — JPEG header checks and size-bounded, scaled decoding on libjpeg-turbo.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace tk::jpeg {

// Limits for outside pictures: far beyond any game picture, small enough that
// a hostile file costs little time and bounded memory.
inline constexpr qint64 kMaxFileBytes = 32LL * 1024 * 1024;
inline constexpr int kMaxSide = 16384;
inline constexpr qint64 kMaxPixels = 48LL * 1000 * 1000;
inline constexpr long kMaxDecoderMemory = 512L * 1024 * 1024;
inline constexpr int kMaxScans = 500;

struct Header {
  QSize size;
};

// Reads only the header; throws EJPEG with libjpeg's message number.
Header readHeader(const QByteArray& data);

// Decodes to exactly `target` by dropping or repeating pixels. Large pictures
// are decoded at a reduced DCT scale and unneeded rows are skipped, so cost
// follows the target size, not the file's. On a fatal decoder error returns a
// null image and sets *errorCode.
QImage decode(const QByteArray& data, QSize target, int* errorCode = nullptr);

}  // namespace tk::jpeg
