// bench_pictures.cpp — prints the cost of a round tick's picture loads, large and hostile files, and peak memory.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

#include "toolkit/errors.h"
#include "toolkit/jpeg.h"
#include "toolkit/picture.h"

namespace {

double msPer(int rounds, const std::function<void()>& fn) {
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < rounds; ++i)
    fn();
  return double(t.nsecsElapsed()) / 1e6 / rounds;
}

long peakRssKiB() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QDir::setCurrent(QStringLiteral(ARROWS_DIR));

  // A tick loads four files and draws them at 43×73 or 73×43.
  const char* names[] = {"str_up1.jpg", "str_left1.jpg", "str_down2.jpg", "str_righ1.jpg"};
  const double tick = msPer(200, [&] {
    for (const char* n : names) {
      tk::TPicture p;
      p.LoadFromFile(QString::fromLatin1(n));
      const QSize drawn = p.Size().width() > p.Size().height() ? QSize(73, 43) : QSize(43, 73);
      p.Render(drawn);
    }
  });
  std::printf("tick (4 loads + draws): %.3f ms  (budget at 100 ms interval: 100 ms)\n", tick);

  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  // A 12-megapixel photograph drawn into a 49×73 box.
  QImage photo(4000, 3000, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x)
      photo.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, (x ^ y) & 255));
  {
    QFile f("photo.jpg");
    f.open(QIODevice::WriteOnly);
    photo.save(&f, "JPG", 85);
  }
  const long before = peakRssKiB();
  const double large = msPer(5, [] {
    tk::TPicture p;
    p.LoadFromFile("photo.jpg");
    p.Render(QSize(43, 73));
  });
  std::printf("12 MP photograph, load + draw at 43x73: %.1f ms, peak RSS grew %ld KiB\n", large,
              peakRssKiB() - before);

  // The largest header we accept over almost no data: the decoder fills in
  // the missing rows, at the reduced scale of the drawn size.
  {
    QByteArray small;
    QBuffer buf(&small);
    buf.open(QIODevice::WriteOnly);
    QImage(64, 64, QImage::Format_RGB32).save(&buf, "JPG", 90);
    const int sof = small.indexOf(QByteArray("\xFF\xC0", 2));
    small[sof + 5] = char(8000 >> 8);
    small[sof + 6] = char(8000 & 255);
    small[sof + 7] = char(6000 >> 8);
    small[sof + 8] = char(6000 & 255);
    QFile f("claims48mp.jpg");
    f.open(QIODevice::WriteOnly);
    f.write(small);
  }
  int code = 0;
  const double claims = msPer(3, [&] {
    tk::TPicture p;
    p.LoadFromFile("claims48mp.jpg");
    p.Render(QSize(43, 73));
    code = p.FailureCode();
  });
  std::printf("header claiming 6000x8000 over 1 KiB of data, load + draw at 43x73: %.1f ms (decoder error %d)\n",
              claims, code);

  // Hostile names: each must fail fast.
  QFile::link("/dev/zero", "zero.jpg");
  {
    QFile f("huge.jpg");
    f.open(QIODevice::WriteOnly);
    f.resize(tk::jpeg::kMaxFileBytes + 1);
  }
  for (const char* n : {"zero.jpg", "huge.jpg", "missing.jpg"}) {
    const double ms = msPer(20, [&] {
      try {
        tk::TPicture p;
        p.LoadFromFile(QString::fromLatin1(n));
      } catch (const tk::Exception&) {
      }
    });
    std::printf("hostile %-12s fails in %.3f ms\n", n, ms);
  }
  std::printf("peak RSS: %ld KiB\n", peakRssKiB());
  return 0;
}
