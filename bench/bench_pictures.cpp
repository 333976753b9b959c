// bench_pictures.cpp — prints the cost of a round tick's picture loads, large photographs and hostile files, each beside its budget.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
// Costs of single files are measured in a child process each, so one file's
// peak memory does not hide another's: processor time (user + system) and the
// growth of the resident set over what the child started with.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <csignal>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <jpeglib.h>

#include "support/jpegmaker.h"
#include "toolkit/errors.h"
#include "toolkit/jpeg.h"
#include "toolkit/picture.h"

namespace {

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Processor time, so other programs on the machine count little.
double msPer(int rounds, const std::function<void()>& fn) {
  const double start = threadCpuMs();
  for (int i = 0; i < rounds; ++i)
    fn();
  return (threadCpuMs() - start) / rounds;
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

// Runs `fn` once in a child, then `then` (not counted), whose text is added
// to the outcome; the child reports its costs through a pipe. With
// BENCH_IN_PROCESS set it runs here instead, for /usr/bin/time -v.
Cost inChild(const std::function<QString()>& fn, const std::function<QString()>& then = {}) {
  if (qEnvironmentVariableIsSet("BENCH_IN_PROCESS")) {
    rusage before{}, after{};
    const long rssBefore = currentRssKiB();
    getrusage(RUSAGE_SELF, &before);
    Cost c;
    c.outcome = fn();
    getrusage(RUSAGE_SELF, &after);
    c.cpuMs = cpuMs(after) - cpuMs(before);
    c.extraMiB = double(after.ru_maxrss - rssBefore) / 1024.0;
    if (then)
      c.outcome += then();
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
    QString outcome = fn();
    getrusage(RUSAGE_SELF, &after);
    if (then)
      outcome += then();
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

// Loads and draws again as later ticks do (the same bytes read anew); says
// what that costs.
QString laterLoads(const QString& name, QSize drawn) {
  const int rounds = 5;
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  for (int i = 0; i < rounds; ++i)
    loadAndDraw(name, drawn);
  getrusage(RUSAGE_SELF, &after);
  return QStringLiteral("; later loads %1 ms").arg((cpuMs(after) - cpuMs(before)) / rounds, 0, 'f', 1);
}

// Photograph-like content, not noise: shading at every scale, finer ones
// weaker, mostly in brightness; shapes with hard edges; a little grain.
QImage photographLike(int w, int h) {
  quint32 seed = 2026;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  std::vector<int> light(std::size_t(w) * h * 3, 0);
  int amplitude = 100;
  for (int cells = 3; cells < w / 2; cells *= 2, amplitude = amplitude * 4 / 5) {
    QImage coarse(cells, std::max(2, cells * h / w), QImage::Format_RGB32);
    for (int y = 0; y < coarse.height(); ++y)
      for (int x = 0; x < coarse.width(); ++x) {
        const int l = int(next() >> 24), u = int(next() >> 27) - 16, v = int(next() >> 27) - 16;
        coarse.setPixel(x, y, qRgb(qBound(0, l + v, 255), l, qBound(0, l + u, 255)));
      }
    const QImage smooth = coarse.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < h; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(smooth.constScanLine(y));
      int* out = &light[std::size_t(y) * w * 3];
      for (int x = 0; x < w; ++x) {
        out[3 * x] += (qRed(line[x]) - 128) * amplitude / 128;
        out[3 * x + 1] += (qGreen(line[x]) - 128) * amplitude / 128;
        out[3 * x + 2] += (qBlue(line[x]) - 128) * amplitude / 128;
      }
    }
  }
  QImage photo(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
    const int* in = &light[std::size_t(y) * w * 3];
    for (int x = 0; x < w; ++x) {
      const int grain = int(next() >> 29) - 4;
      line[x] = qRgb(qBound(0, 140 + in[3 * x] + grain, 255), qBound(0, 120 + in[3 * x + 1] + grain, 255),
                     qBound(0, 100 + in[3 * x + 2] + grain, 255));
    }
  }
  QPainter p(&photo);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 60; ++i) {
    const int x = int(next() % unsigned(w)), y = int(next() % unsigned(h));
    const int sw = int(next() % unsigned(w / 4)) + 20, sh = int(next() % unsigned(h / 4)) + 20;
    QColor fill = QColor::fromRgb(next() >> 8);
    fill.setAlpha(140);
    p.setPen(QPen(QColor::fromRgb(next() >> 8), 3));
    p.setBrush(fill);
    if (i % 2)
      p.drawEllipse(x - sw / 2, y - sh / 2, sw, sh);
    else
      p.drawRect(x - sw / 2, y - sh / 2, sw, sh);
  }
  return photo;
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
  {
    // An 8-megapixel photograph, progressive, as a camera of that size writes it.
    testing::JpegOptions o;
    o.quality = 90;
    o.progressive = true;
    const QByteArray bytes = testing::encodeJpeg(photographLike(3264, 2448), o);
    save("photo-8mp-progressive.jpg", bytes);
    std::printf("(photo-8mp-progressive.jpg: %lld bytes, %.2f bits a pixel)\n", qlonglong(bytes.size()),
                bytes.size() * 8.0 / (3264.0 * 2448));
  }
  // A frame and its first scan header, then empty scan headers to the size limit.
  save("flood-3.jpg", testing::scanHeaderFlood(3, tk::jpeg::kMaxFileBytes));
  save("flood-10.jpg", testing::scanHeaderFlood(10, tk::jpeg::kMaxFileBytes));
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
    // bench_pictures FILE WxH: one file, loaded and drawn at that size, then loaded again.
    const QList<QByteArray> wh = QByteArray(argv[2]).split('x');
    const QSize box(wh.value(0).toInt(), wh.value(1).toInt());
    const QString name = QString::fromLocal8Bit(argv[1]);
    report(argv[1], inChild([=] { return loadAndDraw(name, box); }, [=] { return laterLoads(name, box); }), 250, 64);
    return 0;
  }
  QDir::setCurrent(QStringLiteral(ARROWS_DIR));
  QTemporaryDir dir;

  // A tick loads four files and draws them at 43×73 or 73×43; the yardstick
  // reads the same four and decodes them whole, in the same run. A first
  // tick meets bytes never seen: the same files, each with a comment that
  // makes it new. Later ticks read the files unchanged.
  const char* names[] = {"str_up1.jpg", "str_left1.jpg", "str_down2.jpg", "str_righ1.jpg"};
  const int rounds = 100;
  QList<QByteArray> originals;
  for (const char* n : names) {
    QFile f(QString::fromLatin1(n));
    f.open(QIODevice::ReadOnly);
    originals << f.readAll();
  }
  int fresh = 0;  // new files written so far
  const auto writeNewFiles = [&] {
    for (int r = 0; r < rounds; ++r, ++fresh)
      for (int i = 0; i < 4; ++i) {
        const QByteArray comment =
            QByteArray::fromHex("fffe0006") + QByteArray::number(fresh % 10000).rightJustified(4, '0');
        QFile f(dir.filePath(QStringLiteral("%1-%2").arg(r).arg(QString::fromLatin1(names[i]))));
        f.open(QIODevice::WriteOnly);
        f.write(originals[i].left(2) + comment + originals[i].mid(2));
      }
  };
  const auto tickWith = [&](const QString& prefix) {
    for (const char* n : names) {
      tk::TPicture p;
      p.LoadFromFile(prefix + QString::fromLatin1(n));
      const QSize drawn = p.Size().width() > p.Size().height() ? QSize(73, 43) : QSize(43, 73);
      p.Render(drawn);
    }
  };
  const auto plainOnce = [&] {
    for (const char* n : names)
      plainReadAndFullDecode(QString::fromLatin1(n));
  };
  tickWith({});
  plainOnce();
  double first = 0, later = 0, plain = 0;
  for (int i = 0; i < 5; ++i) {  // interleaved, so all see the same machine
    writeNewFiles();
    int r = 0;
    first += msPer(rounds, [&] { tickWith(dir.path() + QStringLiteral("/%1-").arg(r++)); });
    later += msPer(rounds, [&] { tickWith({}); });
    plain += msPer(rounds, plainOnce);
  }
  first /= 5;
  later /= 5;
  plain /= 5;
  std::printf("plain read + full decode of 4 arrow files: %.3f ms CPU\n", plain);
  std::printf("first tick, 4 new files loaded + drawn: %.3f ms CPU; ratio %.2f (budget 1.50) %s\n", first,
              first / plain, first <= 1.5 * plain ? "ok" : "OVER");
  std::printf("later tick, the 4 files unchanged: %.3f ms CPU; ratio %.2f (budget 0.30) %s\n", later, later / plain,
              later <= 0.3 * plain ? "ok" : "OVER");

  QDir::setCurrent(dir.path());
  writeFiles();

  // Each photograph, hostile or extreme file loaded and drawn once as the
  // game would (the figures), then loaded again as at later ticks.
  const struct {
    const char* file;
    QSize box;
    double cpuBudgetMs;
    double memBudgetMiB = 64;
  } cases[] = {
      {"photo.jpg", {43, 73}, 60, 8},  // its 2.4 MB read, and the decoder
      {"photo-8mp-progressive.jpg", {73, 55}, 250},
      {"flood-3.jpg", {43, 73}, 50},
      {"flood-10.jpg", {43, 73}, 50},
      {"tiny-multiscan.jpg", {404, 394}, 250},
      {"three-scans.jpg", {43, 73}, 250},
      {"499-scans.jpg", {73, 13}, 250},
      {"largest-one-scan.jpg", {73, 54}, 250},
      {"claims48mp.jpg", {73, 54}, 250},
      {"progressive-8mp.jpg", {73, 48}, 250},
      {"tiny-multiscan.jpg", {43, 73}, 250},
      {"three-scans.jpg", {404, 394}, 250},
      {"progressive-6mp.jpg", {73, 54}, 250},
      {"fuzzed-2049x1437.jpg", {404, 394}, 250},
  };
  for (const auto& c : cases) {
    const QString name = QString::fromLatin1(c.file);
    const QSize box = c.box;
    const QByteArray what = QByteArray(c.file) + " at " + QByteArray::number(box.width()) + "x" +
                            QByteArray::number(box.height());
    report(what.constData(), inChild([=] { return loadAndDraw(name, box); }, [=] { return laterLoads(name, box); }),
           c.cpuBudgetMs, c.memBudgetMiB);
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
    std::printf("hostile %-12s fails in %.3f ms CPU\n", n, ms);
  }
  return 0;
}
