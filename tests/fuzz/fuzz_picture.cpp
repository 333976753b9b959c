// fuzz_picture.cpp — libFuzzer target: an arrow picture file taken from its bytes to painted pixels, the way the game takes it.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
// Each input is written to a file in a private working directory, loaded by
// bare name into picture boxes of the game's sizes and modes, and painted.
// A load or draw may fail with an error; it may not crash, leak, hang or
// take more than its budget. A picture that libjpeg reads without a warning
// must come out as the exact nearest-neighbour sample of its full decode,
// and a beginning of the file that already refuses it must agree with it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "toolkit/errors.h"
#include "toolkit/image.h"
#include "toolkit/jpeg.h"

namespace {

struct Box {
  QSize size;
  bool proportional;
};

// The arrow boxes, the pressed-arrow box, and a box that stretches the
// picture over the whole window.
const Box kBoxes[] = {
    {{49, 73}, true},
    {{73, 49}, true},
    {{65, 49}, true},
    {{404, 394}, false},
};

const QString kName = QStringLiteral("str_up1.jpg");

// The reference is only worth its cost on small pictures.
constexpr qint64 kMaxReferencePixels = 1000 * 1000;

struct ReferenceError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

void referenceFatal(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ReferenceError*>(cinfo->err)->jump, 1); }

// Every row read with libjpeg's defaults; null when the file raises any
// warning or error, or is too large to bother.
QImage referenceDecode(const QByteArray& bytes) {
  QImage full;
  jpeg_decompress_struct cinfo;
  ReferenceError err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = referenceFatal;
  err.pub.output_message = [](j_common_ptr) {};
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return {};
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()), (unsigned long)bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  if (qint64(cinfo.image_width) * cinfo.image_height > kMaxReferencePixels) {
    jpeg_destroy_decompress(&cinfo);
    return {};
  }
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  full = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = full.scanLine(int(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  const bool clean = err.pub.num_warnings == 0;
  jpeg_destroy_decompress(&cinfo);
  return clean ? full : QImage();
}

// A beginning that refuses the file must refuse it as the whole file does.
void checkBeginnings(const QByteArray& bytes) {
  int whole = -1;
  for (const qsizetype cut : {bytes.size() / 4, bytes.size() / 2, bytes.size() * 3 / 4}) {
    const int code = tk::jpeg::refusalOfBeginning(bytes.left(cut));
    if (!code)
      continue;
    if (whole < 0) {
      try {
        tk::jpeg::readHeader(bytes);
        whole = 0;
      } catch (const tk::EJPEG& e) {
        whole = e.code();
      }
    }
    if (code != whole) {
      std::fprintf(stderr, "the first %lld bytes refuse with %d, the whole file gives %d\n", (long long)cut, code,
                   whole);
      std::abort();
    }
  }
}

void checkSample(const QImage& drawn, const QImage& full) {
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      const int sx = int(qint64(x) * full.width() / drawn.width());
      const int sy = int(qint64(y) * full.height() / drawn.height());
      if (drawn.pixel(x, y) != full.pixel(sx, sy)) {
        std::fprintf(stderr, "drawn %dx%d: pixel %d,%d is not source pixel %d,%d of %dx%d\n", drawn.width(),
                     drawn.height(), x, y, sx, sy, full.width(), full.height());
        std::abort();
      }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_ACCESSIBILITY", "0", 1);
  static int qtArgc = 1;
  static char* qtArgv[] = {(*argv)[0], nullptr};
  (void)argc;
  static QApplication app(qtArgc, qtArgv);
  return 0;
}

namespace {

// The private directory is the working directory only while an input runs:
// libFuzzer's own paths (corpus, artifacts) stay relative to where it started.
struct InPrivateDir {
  InPrivateDir() : home(QDir::currentPath()) {
    static QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
      std::abort();
  }
  ~InPrivateDir() { QDir::setCurrent(home); }
  QString home;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const InPrivateDir here;
  {
    QFile f(kName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  checkBeginnings(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
  QImage reference;
  bool checked = false;
  for (const Box& b : kBoxes) {
    tk::TImage box(nullptr);
    box.setGeometry(QRect(QPoint(0, 0), b.size));
    box.setStretch(true);
    box.setProportional(b.proportional);
    try {
      box.LoadFromFile(kName);
    } catch (const tk::Exception&) {
      break;  // the error box; the picture is never drawn
    }
    QImage canvas(b.size, QImage::Format_RGB32);
    canvas.fill(Qt::green);
    box.render(&canvas);
    const QImage drawn = box.Picture().Render(box.DrawnRect().size());
    if (!drawn.isNull()) {
      if (!checked) {
        reference = referenceDecode(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
        checked = true;
      }
      if (!reference.isNull())
        checkSample(drawn, reference);
    }
  }
  // Delivers (and so drops) the deferred reports of draw failures.
  QCoreApplication::processEvents();
  return 0;
}
