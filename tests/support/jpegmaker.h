// jpegmaker.h — writes JPEG files of the kinds the decoder meets (sampling, progression, scan scripts, restarts) with libjpeg's encoder.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace testing {

struct JpegScan {
  std::vector<int> components;
  int ss = 0, se = 0, ah = 0, al = 0;
};

struct JpegOptions {
  enum Kind { Colour, Gray, Cmyk };
  int quality = 90;
  Kind kind = Colour;
  int sampling[3][2] = {{2, 2}, {1, 1}, {1, 1}};  // horizontal, vertical per component
  bool progressive = false;                         // libjpeg's usual progression
  std::vector<JpegScan> scans;                      // or this scan script
  int restartRows = 0;
};

// A broken script is a broken test: say so and stop.
inline void jpegMakerFatal(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  std::fprintf(stderr, "jpegmaker: %s\n", text);
  std::abort();
}

inline QByteArray encodeJpeg(const QImage& image, const JpegOptions& o = {}) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jerr.error_exit = jpegMakerFatal;
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(rgb.width());
  cinfo.image_height = JDIMENSION(rgb.height());
  cinfo.input_components = o.kind == JpegOptions::Gray ? 1 : o.kind == JpegOptions::Cmyk ? 4 : 3;
  cinfo.in_color_space = o.kind == JpegOptions::Gray ? JCS_GRAYSCALE : o.kind == JpegOptions::Cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, o.quality, TRUE);
  if (o.kind == JpegOptions::Colour)
    for (int c = 0; c < 3; ++c) {
      cinfo.comp_info[c].h_samp_factor = o.sampling[c][0];
      cinfo.comp_info[c].v_samp_factor = o.sampling[c][1];
    }
  cinfo.restart_in_rows = o.restartRows;
  std::vector<jpeg_scan_info> script;
  if (o.progressive)
    jpeg_simple_progression(&cinfo);
  if (!o.scans.empty()) {
    for (const JpegScan& s : o.scans) {
      jpeg_scan_info info{};
      info.comps_in_scan = int(s.components.size());
      for (std::size_t i = 0; i < s.components.size(); ++i)
        info.component_index[i] = s.components[i];
      info.Ss = s.ss;
      info.Se = s.se;
      info.Ah = s.ah;
      info.Al = s.al;
      script.push_back(info);
    }
    cinfo.scan_info = script.data();
    cinfo.num_scans = int(script.size());
  }
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> line(std::size_t(rgb.width()) * 4);
  for (int y = 0; y < rgb.height(); ++y) {
    const unsigned char* src = rgb.constScanLine(y);
    for (int x = 0; x < rgb.width(); ++x) {
      const unsigned char* p = src + x * 3;
      switch (o.kind) {
        case JpegOptions::Gray:
          line[std::size_t(x)] = static_cast<unsigned char>((p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8);
          break;
        case JpegOptions::Cmyk:
          for (int c = 0; c < 3; ++c)
            line[std::size_t(x) * 4 + std::size_t(c)] = static_cast<unsigned char>(255 - p[c]);
          line[std::size_t(x) * 4 + 3] = 0;
          break;
        case JpegOptions::Colour:
          for (int c = 0; c < 3; ++c)
            line[std::size_t(x) * 3 + std::size_t(c)] = p[c];
          break;
      }
    }
    JSAMPROW row = line.data();
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
  std::free(buffer);
  return bytes;
}

// Components sent one after another, each in a scan of its own (a baseline
// file of several scans).
inline std::vector<JpegScan> oneScanPerComponent() { return {{{0}, 0, 63}, {{1}, 0, 63}, {{2}, 0, 63}}; }

// `count` scans of a valid progression: the DC of all components, then its
// refinements, then the AC coefficients of the first component one at a time
// with their refinements, for as long as scans are wanted.
inline std::vector<JpegScan> manyProgressiveScans(int count) {
  std::vector<JpegScan> scans;
  const auto add = [&](std::vector<int> comps, int ss, int se, int ah, int al) {
    if (int(scans.size()) < count)
      scans.push_back({std::move(comps), ss, se, ah, al});
  };
  add({0, 1, 2}, 0, 0, 0, 10);
  for (int al = 9; al >= 0; --al)
    add({0, 1, 2}, 0, 0, al + 1, al);
  for (int k = 1; k <= 63; ++k) {
    add({0}, k, k, 0, 10);
    for (int al = 9; al >= 0; --al)
      add({0}, k, k, al + 1, al);
  }
  return scans;
}

// The same bytes with the frame header claiming another size.
inline QByteArray withFrameSize(QByteArray bytes, int width, int height) {
  for (qsizetype i = 0; i + 9 < bytes.size(); ++i) {
    const auto m = static_cast<unsigned char>(bytes[i + 1]);
    if (static_cast<unsigned char>(bytes[i]) == 0xFF && m >= 0xC0 && m <= 0xC2) {
      bytes[i + 5] = char(height >> 8);
      bytes[i + 6] = char(height & 255);
      bytes[i + 7] = char(width >> 8);
      bytes[i + 8] = char(width & 255);
      return bytes;
    }
  }
  return {};
}

// A 16×16 frame of `components` components and its first scan header, then
// empty scan headers (FF DA 00 00) up to `size` bytes: millions of scans.
inline QByteArray scanHeaderFlood(int components, qsizetype size) {
  QByteArray bytes = QByteArray::fromHex("ffd8ffdb004300") + QByteArray(64, 1);
  const int length = 8 + 3 * components;
  bytes += QByteArray::fromHex("ffc0");
  bytes += char(length >> 8);
  bytes += char(length & 255);
  bytes += QByteArray::fromHex("0800100010");
  bytes += char(components);
  for (int c = 1; c <= components; ++c) {
    bytes += char(c);
    bytes += QByteArray::fromHex("1100");
  }
  bytes += QByteArray::fromHex("ffda0008010100003f00");
  return bytes + QByteArray::fromHex("ffda0000").repeated((size - bytes.size()) / 4);
}

// The whole picture as libjpeg decodes it with its defaults, every row read (trusted input only:
// libjpeg's default error handler ends the process).
inline QImage fullDecode(const QByteArray& bytes) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()), (unsigned long)bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  QImage full(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = full.scanLine(int(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return full;
}

}  // namespace testing
