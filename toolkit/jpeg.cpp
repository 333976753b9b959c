// jpeg.cpp — libjpeg-turbo glue: header checks, work and memory budgets, row and column sampling.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
// libjpeg reports fatal errors by longjmp, so the code between setjmp and the
// last libjpeg call holds no C++ object with a destructor that could be skipped.
#include "toolkit/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <ctime>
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

[[noreturn]] void fail(j_common_ptr cinfo, int code) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  err->code = code;
  std::longjmp(err->jump, 1);
}

void onFatal(j_common_ptr cinfo) { fail(cinfo, cinfo->err->msg_code); }

// Warnings (corrupt or truncated data) are not fatal: the decoder fills in
// what is missing, and the picture shows what could be read.
void onMessage(j_common_ptr, int) {}

qint64 threadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Called by libjpeg at every row of input or output. The scans found in the
// file are paid for before decoding starts; a scan that the count missed is
// charged when it starts, and the processor time check catches whatever the
// counts do not foresee.
struct Progress {
  jpeg_progress_mgr pub;
  qint64 work = 0;
  int chargedScan = 0;  // scans up to this one are paid for
  unsigned calls = 0;
  qint64 cpuStart = 0;
  bool outOfTime = false;
};

int maxDecodeCpuMs = kMaxDecodeCpuMs;

qint64 scanBlocks(const jpeg_decompress_struct& d) {
  qint64 blocks = 0;
  for (int i = 0; i < d.comps_in_scan; ++i)
    blocks += qint64(d.cur_comp_info[i]->width_in_blocks) * d.cur_comp_info[i]->height_in_blocks;
  return blocks;
}

void charge(j_common_ptr cinfo, qint64 work) {
  auto* progress = reinterpret_cast<Progress*>(cinfo->progress);
  progress->work += work;
  if (progress->work > kMaxWork)
    fail(cinfo, JERR_IMAGE_TOO_BIG);
}

void checkTime(j_common_ptr cinfo) {
  auto* progress = reinterpret_cast<Progress*>(cinfo->progress);
  if (progress->cpuStart && (++progress->calls % 16) == 0 &&
      threadCpuNs() - progress->cpuStart > qint64(maxDecodeCpuMs) * 1000000) {
    progress->outOfTime = true;
    fail(cinfo, JERR_IMAGE_TOO_BIG);
  }
}

void onProgress(j_common_ptr cinfo) {
  auto* progress = reinterpret_cast<Progress*>(cinfo->progress);
  if (cinfo->is_decompressor) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans)
      fail(cinfo, JERR_IMAGE_TOO_BIG);
    if (d->input_scan_number > progress->chargedScan) {
      progress->chargedScan = d->input_scan_number;
      charge(cinfo, scanBlocks(*d) * kScanBlockCost);
    }
  }
  checkTime(cinfo);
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
  cinfo.mem->max_memory_to_use = long(kMaxCoefficientBytes) + kMaxDecoderMemory;
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
               static_cast<unsigned long>(data.size()));
}

qint64 allBlocks(const jpeg_decompress_struct& cinfo) {
  qint64 blocks = 0;
  for (int c = 0; c < cinfo.num_components; ++c)
    blocks += qint64(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
  return blocks;
}

// What a file of several scans keeps in memory: every coefficient, in whole MCUs.
qint64 coefficientBytes(const jpeg_decompress_struct& cinfo) {
  qint64 bytes = 0;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& comp = cinfo.comp_info[c];
    const auto roundUp = [](qint64 n, int m) { return m > 0 ? (n + m - 1) / m * m : n; };
    bytes += roundUp(comp.width_in_blocks, comp.h_samp_factor) *
             roundUp(comp.height_in_blocks, comp.v_samp_factor) * qint64(sizeof(JBLOCK));
  }
  return bytes;
}

struct Scans {
  int count = 0;
  qint64 blocks = 0;  // of every scan, added up
};

// Walks the markers as libjpeg's reader does, without decoding: every scan
// header names its components, so the blocks each scan visits are known
// before any is decoded. The walk ends once the file has more scans than we
// accept, so a file of nothing but scan headers costs no more than a few.
Scans countScans(const jpeg_decompress_struct& cinfo, const QByteArray& data) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
  const qsizetype n = data.size();
  Scans scans;
  qsizetype i = 2;  // past SOI
  while (i + 1 < n && scans.count <= kMaxScans) {
    if (p[i] != 0xFF) {  // stray bytes
      const void* ff = std::memchr(p + i, 0xFF, std::size_t(n - i));
      if (!ff)
        break;
      i = static_cast<const unsigned char*>(ff) - p;
      continue;
    }
    if (p[i + 1] == 0xFF) {  // fill bytes
      ++i;
      continue;
    }
    const unsigned char m = p[i + 1];
    if (m == 0xD9)  // EOI
      break;
    if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
      i += 2;
      continue;
    }
    if (i + 4 > n)
      break;
    const qsizetype length = (qsizetype(p[i + 2]) << 8) | p[i + 3];
    if (m == 0xDA && i + 5 <= n) {
      ++scans.count;
      // libjpeg refuses a scan of more components when it reaches it.
      const int ns = qMin<int>(p[i + 4], MAX_COMPS_IN_SCAN);
      for (int k = 0; k < ns && i + 5 + 2 * k < n; ++k)
        for (int c = 0; c < cinfo.num_components; ++c)
          if (cinfo.comp_info[c].component_id == p[i + 5 + 2 * k]) {
            scans.blocks += qint64(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
            break;
          }
      // Entropy-coded data runs to the next marker other than a restart.
      i += 2 + length;
      while (i + 1 < n) {
        const void* ff = std::memchr(p + i, 0xFF, std::size_t(n - i));
        if (!ff)
          return scans;
        i = static_cast<const unsigned char*>(ff) - p;
        if (i + 1 < n && p[i + 1] != 0x00 && !(p[i + 1] >= 0xD0 && p[i + 1] <= 0xD7) && p[i + 1] != 0xFF)
          break;
        i += (i + 1 < n && p[i + 1] == 0xFF) ? 1 : 2;
      }
      continue;
    }
    i += 2 + length;
  }
  return scans;
}

bool multipleScans(const jpeg_decompress_struct& cinfo) {
  return jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&cinfo));
}

// Reading the data, and for a file of several scans clearing and filling
// its coefficient store.
qint64 dataWork(const jpeg_decompress_struct& cinfo, qint64 dataBytes) {
  if (multipleScans(cinfo))
    return dataBytes * kMultiScanByteCost + coefficientBytes(cinfo) * kCoefficientByteCost;
  return dataBytes * kByteCost;
}

// Header checks beyond libjpeg's own: sizes we refuse, files whose least
// work (reading all data, visiting the blocks of every scan) is over budget,
// multi-scan files too large to hold, and colour spaces that cannot become RGB.
int headerProblem(const jpeg_decompress_struct& cinfo, const Scans& scans, qint64 dataBytes) {
  const qint64 w = cinfo.image_width, h = cinfo.image_height;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || w * h > kMaxPixels)
    return JERR_IMAGE_TOO_BIG;
  if (multipleScans(cinfo) && coefficientBytes(cinfo) > kMaxCoefficientBytes)
    return JERR_IMAGE_TOO_BIG;
  if (scans.count > kMaxScans ||
      dataWork(cinfo, dataBytes) + qMax(scans.blocks, allBlocks(cinfo)) * kScanBlockCost > kMaxWork)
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

// Whether libjpeg-turbo's row skipping gives exactly the rows that reading
// would. It is sound only for a file of one scan (with several it can loop
// without end), and only where each component's row groups line up with the
// output rows: one row of blocks per group, or two with at least one
// component doubled upwards by the smoothing upsampler. That upsampler takes
// a component doubled both ways only when it is more than two samples wide;
// narrower ones get the plain upsampler. Other samplings come out shifted,
// so those files are read row by row.
bool canSkipRows(j_decompress_ptr cinfo) {
  if (jpeg_has_multiple_scans(cinfo))
    return false;
  if (cinfo->max_v_samp_factor == 1)
    return true;
  if (cinfo->max_v_samp_factor != 2)
    return false;
  bool smoothedUpwards = false;
  for (int c = 0; c < cinfo->num_components; ++c) {
    const jpeg_component_info& comp = cinfo->comp_info[c];
    const int h = cinfo->max_h_samp_factor / comp.h_samp_factor;
    const int v = cinfo->max_v_samp_factor / comp.v_samp_factor;
    if (h > 2 || h * comp.h_samp_factor != cinfo->max_h_samp_factor)
      return false;
    const qint64 samples = (qint64(cinfo->image_width) * comp.h_samp_factor + cinfo->max_h_samp_factor - 1) /
                           cinfo->max_h_samp_factor;
    smoothedUpwards = smoothedUpwards || (v == 2 && (h == 1 || samples > 2));
  }
  return smoothedUpwards;
}

// Source index of target index i when n source pixels become m.
inline unsigned sourceOf(int i, unsigned n, int m) { return unsigned(qint64(i) * n / m); }

}  // namespace

namespace {

struct Checked {
  QSize size;
  int problem = 0;  // of our own checks
};

// libjpeg's own errors are thrown as EJPEG; our checks' verdict is returned.
Checked checkHeader(const QByteArray& data) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  Progress progress;
  setUp(cinfo, err);
  Checked checked;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    throw EJPEG(err.code);
  }
  jpeg_create_decompress(&cinfo);
  attach(cinfo, progress, data);
  jpeg_read_header(&cinfo, TRUE);
  checked.problem = headerProblem(cinfo, countScans(cinfo, data), data.size());
  checked.size = QSize(int(cinfo.image_width), int(cinfo.image_height));
  jpeg_destroy_decompress(&cinfo);
  return checked;
}

}  // namespace

Header readHeader(const QByteArray& data) {
  const Checked checked = checkHeader(data);
  if (checked.problem)
    throw EJPEG(checked.problem);
  return {checked.size};
}

// The limits behind JERR_IMAGE_TOO_BIG only grow with more data (scans,
// blocks, bytes) or come from the header, so a beginning over them is over
// them whatever follows; other problems may yet be outranked by that one.
int refusalOfBeginning(const QByteArray& head) {
  try {
    return checkHeader(head).problem == JERR_IMAGE_TOO_BIG ? JERR_IMAGE_TOO_BIG : 0;
  } catch (const EJPEG&) {
    return 0;  // the header may be cut short here
  }
}

void setMaxDecodeCpuMs(int ms) { maxDecodeCpuMs = ms; }

QImage decode(const QByteArray& data, QSize target, int* errorCode, bool* outOfTime) {
  if (errorCode)
    *errorCode = 0;
  if (outOfTime)
    *outOfTime = false;
  if (target.isEmpty())
    return {};
  // Everything with a destructor lives above the setjmp.
  // Qt's own 32-bit format: painting copies it rather than converting it.
  QImage out(target, QImage::Format_RGB32);
  std::vector<unsigned char> row;
  std::vector<unsigned> columnOf;
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  Progress progress;
  setUp(cinfo, err);
  if (out.isNull()) {
    if (errorCode)
      *errorCode = JERR_OUT_OF_MEMORY;
    return {};
  }
  out.fill(qRgb(0, 0, 0));  // rows a damaged file never delivers stay black
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    if (errorCode)
      *errorCode = err.code;
    if (outOfTime)
      *outOfTime = progress.outOfTime;
    return {};
  }
  progress.cpuStart = threadCpuNs();
  jpeg_create_decompress(&cinfo);
  attach(cinfo, progress, data);
  jpeg_read_header(&cinfo, TRUE);
  {
    const Scans scans = countScans(cinfo, data);
    if (int problem = headerProblem(cinfo, scans, data.size()))
      fail(reinterpret_cast<j_common_ptr>(&cinfo), problem);
    progress.chargedScan = scans.count;
    charge(reinterpret_cast<j_common_ptr>(&cinfo), dataWork(cinfo, data.size()) + scans.blocks * kScanBlockCost);
  }
  // Full resolution: a reduced DCT scale would average blocks.
  cinfo.out_color_space = JCS_RGB;
  cinfo.scale_num = 1;
  cinfo.scale_denom = 1;
  const unsigned srcW = cinfo.image_width, srcH = cinfo.image_height;
  const int th = target.height(), tw = target.width();
  const unsigned lastRow = sourceOf(th - 1, srcH, th);
  const bool skipRows = canSkipRows(&cinfo);
  const unsigned groupRows = unsigned(cinfo.max_v_samp_factor) * DCTSIZE;  // rows decoded together
  {
    // The pixel work: when rows can be skipped, every row group holding a
    // sampled row; else every row up to the last sampled one.
    qint64 rows = 0;
    if (skipRows) {
      qint64 lastGroup = -1;
      for (int y = 0; y < th; ++y) {
        const qint64 g = sourceOf(y, srcH, th) / groupRows;
        if (g != lastGroup)
          rows += groupRows;
        lastGroup = g;
      }
    } else {
      rows = qint64(lastRow) + 1;
    }
    const int perPixel = multipleScans(cinfo) ? kMultiScanPixelCost : skipRows ? kPixelCost : kUnskippedPixelCost;
    charge(reinterpret_cast<j_common_ptr>(&cinfo), qMin<qint64>(rows, srcH) * srcW * perPixel);
  }
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_width != srcW || cinfo.output_height != srcH || cinfo.output_components != 3)
    fail(reinterpret_cast<j_common_ptr>(&cinfo), JERR_CONVERSION_NOTIMPL);
  row.resize(std::size_t(srcW) * 3);
  columnOf.resize(std::size_t(tw));
  for (int x = 0; x < tw; ++x)
    columnOf[std::size_t(x)] = sourceOf(x, srcW, tw) * 3;
  {
    int y = 0;
    while (y < th) {
      const unsigned want = sourceOf(y, srcH, th);
      if (cinfo.output_scanline < want) {
        const unsigned gap = want - cinfo.output_scanline;
        if (skipRows) {
          // To the end of this row group, then a group at a time, so the
          // time check runs between. (Steps across group ends shift rows.)
          const unsigned step = qMin(gap, groupRows - cinfo.output_scanline % groupRows);
          if (jpeg_skip_scanlines(&cinfo, step) != step)
            break;
          checkTime(reinterpret_cast<j_common_ptr>(&cinfo));
          continue;
        }
        JSAMPROW p = row.data();
        for (unsigned i = 0; i < gap; ++i)
          if (jpeg_read_scanlines(&cinfo, &p, 1) != 1)
            break;
        if (cinfo.output_scanline != want)
          break;
      }
      JSAMPROW p = row.data();
      if (jpeg_read_scanlines(&cinfo, &p, 1) != 1)
        break;
      // Repeat this source row for every target row that maps onto it.
      for (; y < th && sourceOf(y, srcH, th) == want; ++y) {
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < tw; ++x) {
          const unsigned char* s = row.data() + columnOf[std::size_t(x)];
          dst[x] = qRgb(s[0], s[1], s[2]);
        }
      }
    }
    // Rows after the last sampled one are never read: abort, not finish.
    jpeg_abort_decompress(&cinfo);
  }
  jpeg_destroy_decompress(&cinfo);
  return out;
}

}  // namespace tk::jpeg
