// jpeg.h — JPEG header checks and bounded nearest-neighbour decoding on libjpeg-turbo.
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
// A file of several scans (progressive, or components sent one by one) is
// held whole as DCT coefficients before the first row comes out.
inline constexpr qint64 kMaxCoefficientBytes = 32LL * 1024 * 1024;
inline constexpr int kMaxScans = 500;
// Work of one decode, in units of about a nanosecond of this machine's time,
// charged before the work is done; a decode over the budget fails with
// JERR_IMAGE_TOO_BIG. Costs: each byte of data; each coefficient byte a file
// of several scans holds (memory touched for the first time, dear on a
// virtual machine); each 8×8 block of every scan; each pixel decoded (a
// file of several scans decodes every row up to the last sampled one, others
// only the row groups that hold sampled rows where rows can be skipped).
// A 12-megapixel baseline photograph drawn in an arrow box costs about 40
// million, a progressive 8-megapixel one about 180 million. With reading the
// file and its header, the budget and the time limit below keep any file
// within 250 ms of processor time.
inline constexpr qint64 kMaxWork = 220LL * 1000 * 1000;
inline constexpr int kByteCost = 10;
inline constexpr int kMultiScanByteCost = 15;
inline constexpr int kCoefficientByteCost = 3;
inline constexpr int kScanBlockCost = 10;
inline constexpr int kPixelCost = 2;
inline constexpr int kUnskippedPixelCost = 4;
inline constexpr int kMultiScanPixelCost = 10;
// Whatever the library does, a decode that has used this much processor time
// is ended with an error. That says nothing of the bytes: a busy machine may
// finish them next time.
inline constexpr int kMaxDecodeCpuMs = 190;
// The limit in force: kMaxDecodeCpuMs unless a test sets another.
void setMaxDecodeCpuMs(int ms);
// Memory the decoder may allocate besides the coefficients.
inline constexpr long kMaxDecoderMemory = 16L * 1024 * 1024;

struct Header {
  QSize size;
};

// Reads only the header; throws EJPEG with libjpeg's message number.
Header readHeader(const QByteArray& data);

// The refusal readHeader gives every file that begins with `head`, or 0 when
// the rest of the file may still decide.
int refusalOfBeginning(const QByteArray& head);

// Decodes to exactly `target`: target pixel (x, y) is source pixel
// (x·w/tw, y·h/th) of the full-resolution picture, rounded down, so reducing
// drops pixels and enlarging repeats them. Rows the sample does not need are
// skipped where the file allows it. On a fatal decoder error or a blown
// budget returns a null image and sets *errorCode; *outOfTime tells whether
// the processor-time limit ended it.
QImage decode(const QByteArray& data, QSize target, int* errorCode = nullptr, bool* outOfTime = nullptr);

}  // namespace tk::jpeg
