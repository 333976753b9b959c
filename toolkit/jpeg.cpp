// jpeg.cpp — libjpeg-turbo glue.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
// libjpeg reports fatal errors by longjmp, so the code between setjmp and the last libjpeg call holds no C++ object with a
// destructor that could be skipped.
#include "toolkit/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "toolkit/errors.h"

namespace tk::jpeg {

namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  int code;
};

void onFatal(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  err->code = cinfo->err->msg_code;
  std::longjmp(err->jump, 1);
}

// Warnings (corrupt or truncated data) are not fatal: the decoder fills in
// what is missing, and the picture shows what could be read.
void onMessage(j_common_ptr, int) {}

struct Progress {
  jpeg_progress_mgr pub;
};

void onProgress(j_common_ptr cinfo) {
  // A progressive stream can repeat scans without end; bound them.
  if (cinfo->is_decompressor) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
      auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
      err->code = JERR_NOT_COMPILED;
      std::longjmp(err->jump, 1);
    }
  }
}

void setUp(jpeg_decompress_struct& cinfo, ErrorManager& err) {
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = onFatal;
  err.pub.emit_message = onMessage;
  err.code = 0;
}

void attach(jpeg_decompress_struct& cinfo, Progress& progress, const QByteArray& data) {
  progress.pub.progress_monitor = onProgress;
  cinfo.progress = &progress.pub;
  cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
               static_cast<unsigned long>(data.size()));
}

// Header checks beyond libjpeg's own: sizes we refuse, and colour spaces that
// cannot become RGB.
int headerProblem(const jpeg_decompress_struct& cinfo) {
  const qint64 w = cinfo.image_width, h = cinfo.image_height;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || w * h > kMaxPixels)
    return JERR_IMAGE_TOO_BIG;
  switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      return 0;
    default:
      return JERR_CONVERSION_NOTIMPL;
  }
}

}  // namespace

Header readHeader(const QByteArray& data) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  Progress progress;
  setUp(cinfo, err);
  int problem = 0;
  QSize size;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    throw EJPEG(err.code);
  }
  jpeg_create_decompress(&cinfo);
  attach(cinfo, progress, data);
  jpeg_read_header(&cinfo, TRUE);
  problem = headerProblem(cinfo);
  size = QSize(int(cinfo.image_width), int(cinfo.image_height));
  jpeg_destroy_decompress(&cinfo);
  if (problem)
    throw EJPEG(problem);
  return {size};
}

QImage decode(const QByteArray& data, QSize target, int* errorCode) {
  if (errorCode)
    *errorCode = 0;
  if (target.isEmpty())
    return {};
  // Everything with a destructor lives above the setjmp.
  QImage out(target, QImage::Format_RGB888);
  std::vector<unsigned char> row;
  std::vector<int> columnOf;
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  Progress progress;
  setUp(cinfo, err);
  if (out.isNull()) {
    if (errorCode)
      *errorCode = JERR_OUT_OF_MEMORY;
    return {};
  }
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    if (errorCode)
      *errorCode = err.code;
    return {};
  }
  jpeg_create_decompress(&cinfo);
  attach(cinfo, progress, data);
  jpeg_read_header(&cinfo, TRUE);
  if (int problem = headerProblem(cinfo)) {
    err.code = problem;
    std::longjmp(err.jump, 1);
  }
  cinfo.out_color_space = JCS_RGB;
  // The smallest DCT scale that still covers the target in both directions.
  for (unsigned num = 1; num <= 8; ++num) {
    cinfo.scale_num = num;
    cinfo.scale_denom = 8;
    jpeg_calc_output_dimensions(&cinfo);
    if (cinfo.output_width >= unsigned(target.width()) &&
        cinfo.output_height >= unsigned(target.height()))
      break;
  }
  jpeg_start_decompress(&cinfo);
  {
    const unsigned srcW = cinfo.output_width, srcH = cinfo.output_height;
    row.resize(std::size_t(srcW) * 3);
    columnOf.resize(std::size_t(target.width()));
    for (int x = 0; x < target.width(); ++x)
      columnOf[std::size_t(x)] = int((qint64(x) * srcW) / target.width());
    const bool canSkip = !cinfo.progressive_mode;
    int y = 0;
    while (y < target.height()) {
      const unsigned want = unsigned((qint64(y) * srcH) / target.height());
      if (cinfo.output_scanline < want) {
        const unsigned gap = want - cinfo.output_scanline;
        if (canSkip) {
          if (jpeg_skip_scanlines(&cinfo, gap) == 0)
            break;
        } else {
          JSAMPROW p = row.data();
          for (unsigned i = 0; i < gap; ++i)
            if (jpeg_read_scanlines(&cinfo, &p, 1) != 1)
              break;
        }
        if (cinfo.output_scanline < want)
          break;
        continue;
      }
      JSAMPROW p = row.data();
      if (jpeg_read_scanlines(&cinfo, &p, 1) != 1)
        break;
      // Repeat this source row for every target row that maps onto it.
      const unsigned got = cinfo.output_scanline - 1;
      while (y < target.height() && unsigned((qint64(y) * srcH) / target.height()) == got) {
        unsigned char* dst = out.scanLine(y);
        for (int x = 0; x < target.width(); ++x) {
          const unsigned char* s = row.data() + std::size_t(columnOf[std::size_t(x)]) * 3;
          dst[x * 3] = s[0];
          dst[x * 3 + 1] = s[1];
          dst[x * 3 + 2] = s[2];
        }
        ++y;
      }
    }
    // jpeg_finish_decompress would read to the end; abort is enough here.
    jpeg_abort_decompress(&cinfo);
  }
  jpeg_destroy_decompress(&cinfo);
  return out;
}

}  // namespace tk::jpeg
