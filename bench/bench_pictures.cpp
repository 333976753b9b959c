// bench_pictures.cpp — prints the cost of a round tick's picture loads, a large photograph and hostile files, each beside its budget.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
// Costs of single files are measured in a child process each, so one file's
// peak memory does not hide another's: processor time (user + system) and the
// growth of the resident set over what the child started with.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <jpeglib.h>

#include "support/jpegmaker.h"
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

long currentRssKiB() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

double cpuMs(const rusage& ru) {
  return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

constexpr rlim_t kChildCpuSeconds = 10;

struct Cost {
  double cpuMs = -1;
  double extraMiB = -1;
  QString outcome;
};

// Runs `fn` once in a child; the child reports its costs through a pipe.
// With BENCH_IN_PROCESS set it runs here instead, for /usr/bin/time -v.
Cost inChild(const std::function<QString()>& fn) {
  if (qEnvironmentVariableIsSet("BENCH_IN_PROCESS")) {
    rusage before{}, after{};
    const long rssBefore = currentRssKiB();
    getrusage(RUSAGE_SELF, &before);
    Cost c;
    c.outcome = fn();
    getrusage(RUSAGE_SELF, &after);
    c.cpuMs = cpuMs(after) - cpuMs(before);
    c.extraMiB = double(after.ru_maxrss - rssBefore) / 1024.0;
    return c;
  }
  int fds[2];
  if (pipe(fds) != 0)
    return {};
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const rlimit cpuCap{kChildCpuSeconds, kChildCpuSeconds + 5};  // a decode that spins is cut off here
    setrlimit(RLIMIT_CPU, &cpuCap);
    const long rssBefore = currentRssKiB();
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const QString outcome = fn();
    getrusage(RUSAGE_SELF, &after);
    const QByteArray report = QByteArray::number(cpuMs(after) - cpuMs(before)) + ' ' +
                              QByteArray::number(double(after.ru_maxrss - rssBefore) / 1024.0) + ' ' +
                              outcome.toUtf8();
    [[maybe_unused]] const ssize_t n = write(fds[1], report.constData(), size_t(report.size()));
    _exit(0);
  }
  close(fds[1]);
  QByteArray report;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
    report.append(buf, qsizetype(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const QList<QByteArray> parts = report.split(' ');
  Cost c;
  if (parts.size() >= 3) {
    c.cpuMs = parts[0].toDouble();
    c.extraMiB = parts[1].toDouble();
    c.outcome = QString::fromUtf8(report.mid(parts[0].size() + parts[1].size() + 2));
  } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) {
    c.cpuMs = kChildCpuSeconds * 1000.0;
    c.outcome = QStringLiteral("still running after %1 s of CPU: killed").arg(kChildCpuSeconds);
  } else {
    c.outcome = QStringLiteral("child died (status %1)").arg(status);
  }
  return c;
}

// What the game does with an arrow file: load by name, draw at the box size.
QString loadAndDraw(const QString& name, QSize drawn) {
  try {
    tk::TPicture p;
    p.LoadFromFile(name);
    const QImage img = p.Render(drawn);
    if (img.isNull())
      return QStringLiteral("error box at draw: JPEG error #%1").arg(p.FailureCode());
    return QStringLiteral("drawn %1x%2").arg(img.width()).arg(img.height());
  } catch (const tk::Exception& e) {
    return QStringLiteral("error box at load: ") + e.message();
  }
}

// The yardstick: read a file and decode every pixel at full size.
void plainReadAndFullDecode(const QString& name) {
  QFile f(name);
  if (f.open(QIODevice::ReadOnly))
    testing::fullDecode(f.readAll());
}

void save(const char* name, const QByteArray& bytes) {
  QFile f(QString::fromLatin1(name));
  if (f.open(QIODevice::WriteOnly))
    f.write(bytes);
}

void report(const char* what, const Cost& c, double cpuBudgetMs, double memBudgetMiB) {
  const bool ok = c.cpuMs >= 0 && c.cpuMs <= cpuBudgetMs && c.extraMiB <= memBudgetMiB;
  std::printf("%-58s %8.1f ms CPU (budget %4.0f)  %6.1f MiB extra (budget %3.0f)  %s  [%s]\n", what, c.cpuMs,
              cpuBudgetMs, c.extraMiB, memBudgetMiB, ok ? "ok" : "OVER", qPrintable(c.outcome));
}

// Writes the photograph and the hostile and extreme files into the working directory.
void writeFiles() {
  // A 12-megapixel photograph drawn into an arrow box.
  {
    QImage photo(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
      for (int x = 0; x < photo.width(); ++x)
        photo.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, (x ^ y) & 255));
    testing::JpegOptions o;
    o.quality = 85;
    save("photo.jpg", testing::encodeJpeg(photo, o));
  }
  // Hostile and extreme files.
  {
    // 105 bytes: a 1×16384 frame whose first scan holds one component only.
    save("tiny-multiscan.jpg",
         QByteArray::fromHex("ffd8ffdb00430001010101010101010101010101010101010101010101010101010101010101010101010101"
                             "0101010101010101010101010101010101010101010101010101013534303330ffc000110840000001030122"
                             "00021101032400ffda0008010100010502"));
    // An 8×4000 picture with its three components in three scans, sampled 2×2, 1×1, 1×4.
    QImage tall(8, 4000, QImage::Format_RGB32);
    for (int y = 0; y < tall.height(); ++y)
      for (int x = 0; x < tall.width(); ++x)
        tall.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (y * 3) & 255, (x * 90) & 255));
    testing::JpegOptions o;
    o.sampling[0][0] = 2, o.sampling[0][1] = 2;
    o.sampling[1][0] = 1, o.sampling[1][1] = 1;
    o.sampling[2][0] = 1, o.sampling[2][1] = 4;
    o.scans = testing::oneScanPerComponent();
    save("three-scans.jpg", testing::encodeJpeg(tall, o));
  }
  {
    // A flat 16384×2929 picture in 499 progressive scans: a few KiB.
    QImage flat(16384, 2929, QImage::Format_RGB32);
    flat.fill(qRgb(120, 130, 140));
    testing::JpegOptions o;
    o.quality = 75;
    o.scans = testing::manyProgressiveScans(499);
    save("499-scans.jpg", testing::encodeJpeg(flat, o));
  }
  {
    // The largest picture of one scan accepted, noisy, filling the size limit.
    QImage noise(8000, 6000, QImage::Format_RGB32);
    quint32 seed = 1;
    for (int y = 0; y < noise.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
      for (int x = 0; x < noise.width(); ++x)
        line[x] = (seed = seed * 1664525u + 1013904223u) >> 8;
    }
    testing::JpegOptions o;
    o.quality = 92;
    o.sampling[0][0] = 1, o.sampling[0][1] = 1;
    QByteArray bytes = testing::encodeJpeg(noise, o);
    if (bytes.size() > tk::jpeg::kMaxFileBytes)
      bytes.truncate(qsizetype(tk::jpeg::kMaxFileBytes));
    save("largest-one-scan.jpg", bytes);
    std::printf("(largest-one-scan.jpg: %lld bytes)\n", qlonglong(bytes.size()));
  }
  {
    // The largest header accepted over almost no data.
    save("claims48mp.jpg", testing::withFrameSize(testing::encodeJpeg(QImage(64, 64, QImage::Format_RGB32)), 8000, 6000));
  }
  {
    // A progressive picture of the most coefficients accepted.
    QImage big(3600, 2400, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
      for (int x = 0; x < big.width(); ++x)
        big.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, (x ^ y) & 255));
    testing::JpegOptions o;
    o.quality = 85;
    o.progressive = true;
    save("progressive-8mp.jpg", testing::encodeJpeg(big, o));
    save("progressive-6mp.jpg", testing::encodeJpeg(big.copy(0, 0, 2800, 2100), o));
  }
  // Found by the fuzzer: 2049×1437, one of three components in the first scan.
  save("fuzzed-2049x1437.jpg",
       QByteArray::fromHex("ffd8ffdb00430001018101010101010101010101010101010101010101010101010501010101010101010101"
                           "010101010101010101ffee0101010101010101010101010101220101013534303330ffc0001108059d080103"
                           "012200b5110103242b00ffda000801010024242424242424242496242424247e242424242424242424242424"
                           "242424242424242424245b24242424242424010502"));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc == 3 && QByteArray(argv[1]) == "--write") {
    // bench_pictures --write DIR: leaves the generated files there.
    QDir().mkpath(QString::fromLocal8Bit(argv[2]));
    QDir::setCurrent(QString::fromLocal8Bit(argv[2]));
    writeFiles();
    return 0;
  }
  if (argc == 3) {
    // bench_pictures FILE WxH: one file, loaded and drawn once at that size.
    const QList<QByteArray> wh = QByteArray(argv[2]).split('x');
    const QSize box(wh.value(0).toInt(), wh.value(1).toInt());
    const QString name = QString::fromLocal8Bit(argv[1]);
    report(argv[1], inChild([=] { return loadAndDraw(name, box); }), 250, 64);
    return 0;
  }
  QDir::setCurrent(QStringLiteral(ARROWS_DIR));

  // A tick loads four files and draws them at 43×73 or 73×43; the yardstick
  // reads the same four and decodes them whole, in the same run.
  const char* names[] = {"str_up1.jpg", "str_left1.jpg", "str_down2.jpg", "str_righ1.jpg"};
  const auto tickOnce = [&] {
    for (const char* n : names) {
      tk::TPicture p;
      p.LoadFromFile(QString::fromLatin1(n));
      const QSize drawn = p.Size().width() > p.Size().height() ? QSize(73, 43) : QSize(43, 73);
      p.Render(drawn);
    }
  };
  const auto plainOnce = [&] {
    for (const char* n : names)
      plainReadAndFullDecode(QString::fromLatin1(n));
  };
  tickOnce();
  plainOnce();
  double tick = 0, plain = 0;
  for (int i = 0; i < 5; ++i) {  // interleaved, so both see the same machine
    tick += msPer(100, tickOnce);
    plain += msPer(100, plainOnce);
  }
  tick /= 5;
  plain /= 5;
  std::printf("tick: 4 loads + draws of the arrow files: %.3f ms; plain read + full decode of the same: %.3f ms;"
              " ratio %.2f (budget 1.50) %s\n",
              tick, plain, tick / plain, tick <= 1.5 * plain ? "ok" : "OVER");

  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  writeFiles();

  const double photoMs = msPer(5, [] { loadAndDraw(QStringLiteral("photo.jpg"), QSize(43, 73)); });
  const Cost photo = inChild([] { return loadAndDraw(QStringLiteral("photo.jpg"), QSize(43, 73)); });
  std::printf("12 MP photograph, load + draw at 43x73: %.1f ms wall (budget 60)\n", photoMs);
  report("12 MP photograph, load + draw at 43x73", photo, 60, 4);

  // Each hostile or extreme file loaded and drawn once as the game would.
  const struct {
    const char* file;
    QSize box;
  } cases[] = {
      {"tiny-multiscan.jpg", {404, 394}},    {"three-scans.jpg", {43, 73}},   {"499-scans.jpg", {73, 13}},
      {"largest-one-scan.jpg", {73, 54}},    {"claims48mp.jpg", {73, 54}},    {"progressive-8mp.jpg", {73, 48}},
      {"tiny-multiscan.jpg", {43, 73}},      {"three-scans.jpg", {404, 394}}, {"progressive-6mp.jpg", {73, 54}},
      {"fuzzed-2049x1437.jpg", {404, 394}},
  };
  for (const auto& c : cases) {
    const QString name = QString::fromLatin1(c.file);
    const QSize box = c.box;
    const QByteArray what = QByteArray(c.file) + " at " + QByteArray::number(box.width()) + "x" +
                            QByteArray::number(box.height());
    report(what.constData(), inChild([=] { return loadAndDraw(name, box); }), 250, 64);
  }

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
  return 0;
}
