// tst_picture.cpp — picture loading, the fit rule, pixel-exact scaling, and hostile picture files.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <jerror.h>
#include <jpeglib.h>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "support/jpegmaker.h"
#include "support/modal.h"
#include "support/paints.h"
#include "support/systemtext.h"
#include "toolkit/application.h"
#include "toolkit/errors.h"
#include "toolkit/image.h"
#include "toolkit/jpeg.h"
#include "toolkit/picture.h"

using namespace tk;

namespace {

QByteArray jpegOf(const QImage& img, int quality = 100) {
  testing::JpegOptions options;
  options.quality = quality;
  return testing::encodeJpeg(img, options);
}

// Blocks of solid colour aligned to JPEG's 8×8 grid survive compression.
QImage blocks(int w, int h, int cell) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, ((x / cell + y / cell) % 2) ? qRgb(250, 250, 250) : qRgb(0, 0, 200));
  return img;
}

void writeFile(const QString& name, const QByteArray& bytes) {
  QFile f(name);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QString loadError(const QString& name) {
  TPicture p;
  try {
    p.LoadFromFile(name);
  } catch (const Exception& e) {
    return e.message();
  }
  return {};
}

// Green wherever nothing covers it, to tell where a box leaves it visible.
void paintGreen(QWidget& widget) {
  QPalette pal;
  pal.setColor(QPalette::Window, Qt::green);
  widget.setPalette(pal);
  widget.setAutoFillBackground(true);
}

QString jpegError(int code) { return QStringLiteral("JPEG error #%1").arg(code); }

// A file near the time limit: drawn, or ended by the limit on a slow or busy machine.
constexpr int kDrawnOrOutOfTime = -1;

// Every pixel differs from its neighbours, so a wrong row or column shows.
QImage noise(int w, int h, quint32 seed) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
  return img;
}

// One-pixel black and white columns (or rows).
QImage stripes(int w, int h, bool columns) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, ((columns ? x : y) % 2) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  return img;
}


// Target pixel (x, y) is source pixel (x·w/tw, y·h/th), rounded down.
QImage nearestSample(const QImage& full, QSize target) {
  QImage out(target, QImage::Format_RGB32);
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x)
      out.setPixel(x, y, full.pixel(int(qint64(x) * full.width() / target.width()),
                                    int(qint64(y) * full.height() / target.height())));
  return out;
}

testing::JpegOptions sampled(int h0, int v0, int h1 = 1, int v1 = 1, int h2 = 1, int v2 = 1) {
  testing::JpegOptions o;
  o.sampling[0][0] = h0, o.sampling[0][1] = v0;
  o.sampling[1][0] = h1, o.sampling[1][1] = v1;
  o.sampling[2][0] = h2, o.sampling[2][1] = v2;
  return o;
}

// The 105 bytes of a 1×16384 frame whose only scan holds one of its three
// components: several scans, no Huffman tables, no data.
QByteArray tinyMultiScan() {
  return QByteArray::fromHex(
      "ffd8ffdb00430001010101010101010101010101010101010101010101010101010101010101010101010101010101010101"
      "0101010101010101010101010101010101010101013534303330ffc00011084000000103012200021101032400ffda000801"
      "0100010502");
}

// An 8×4000 picture whose components, sampled 2×2, 1×1 and 1×4, come in
// three baseline scans one after another.
QByteArray threeBaselineScans() {
  testing::JpegOptions o = sampled(2, 2, 1, 1, 1, 4);
  o.quality = 75;
  o.scans = testing::oneScanPerComponent();
  return testing::encodeJpeg(noise(8, 4000, 7), o);
}

// A small progressive picture with `scans` scans whose frame header then
// claims `size`: every scan runs over every block of the claimed size.
QByteArray manyScansClaiming(int scans, QSize size) {
  testing::JpegOptions o;
  o.scans = testing::manyProgressiveScans(scans);
  return testing::withFrameSize(testing::encodeJpeg(noise(16, 16, 3), o), size.width(), size.height());
}

}  // namespace

class PictureTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TApplication> app_;
  QTemporaryDir dir_;
  QString oldCwd_;

private slots:
  void initTestCase() {
    app_ = std::make_unique<TApplication>();
    QVERIFY(dir_.isValid());
    oldCwd_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
  }
  void cleanupTestCase() { QDir::setCurrent(oldCwd_); }

  void theFitRuleKeepsTheAspectRatioAndTruncates_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("drawn");
    QTest::newRow("portrait arrow") << QSize(113, 189) << QSize(49, 73) << QSize(43, 73);
    QTest::newRow("landscape arrow") << QSize(189, 113) << QSize(73, 49) << QSize(73, 43);
    QTest::newRow("square in wide box") << QSize(100, 100) << QSize(65, 49) << QSize(49, 49);
    QTest::newRow("wide, width limits") << QSize(300, 100) << QSize(65, 49) << QSize(65, 21);
    QTest::newRow("wide, height limits") << QSize(120, 100) << QSize(65, 49) << QSize(58, 49);
    QTest::newRow("tall, height limits") << QSize(100, 300) << QSize(65, 49) << QSize(16, 49);
    QTest::newRow("tall, width limits") << QSize(100, 120) << QSize(49, 65) << QSize(49, 58);
    QTest::newRow("enlarged") << QSize(10, 20) << QSize(100, 100) << QSize(50, 100);
    QTest::newRow("sliver") << QSize(1000, 10) << QSize(65, 49) << QSize(65, 0);
  }
  void theFitRuleKeepsTheAspectRatioAndTruncates() {
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    QFETCH(QSize, drawn);
    QCOMPARE(proportionalSize(picture, box), drawn);
  }

  void aBoxDrawsOnlyWhereThePictureLands() {
    writeFile("tall.jpg", jpegOf(blocks(16, 32, 8)));
    QWidget parent;
    parent.resize(100, 100);
    paintGreen(parent);
    TImage box(&parent);
    box.setGeometry(0, 0, 60, 40);
    box.setStretch(true);
    box.setProportional(true);
    box.LoadFromFile("tall.jpg");
    QCOMPARE(box.DrawnRect(), QRect(0, 0, 20, 40));
    const QImage shot = parent.grab().toImage();
    QCOMPARE(QColor(shot.pixel(30, 20)), QColor(Qt::green));  // right of the picture, not painted
    QVERIFY(QColor(shot.pixel(5, 5)) != QColor(Qt::green));
  }

  void scalingRepeatsAndDropsPixelsWithoutSmoothing() {
    const QImage source = blocks(32, 32, 8);
    TPicture p;
    writeFile("blocks.jpg", jpegOf(source));
    p.LoadFromFile("BLOCKS.JPG" == QString() ? "" : "blocks.jpg");
    for (QSize target : {QSize(100, 100), QSize(13, 7), QSize(64, 32)}) {
      const QImage out = p.Render(target);
      QCOMPARE(out.size(), target);
      // Every output pixel is a copy of some source pixel: no blended colours.
      const QImage decoded = jpeg::decode(jpegOf(source), QSize(32, 32));
      QSet<QRgb> sourceColours;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
          sourceColours.insert(decoded.pixel(x, y));
      for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
          QVERIFY2(sourceColours.contains(out.pixel(x, y)), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
  }

  void onePixelStripesStayBlackAndWhiteInTheArrowBoxes_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("columns");
    QTest::addColumn<QSize>("box");
    QTest::newRow("upright arrow, columns") << QSize(113, 189) << true << QSize(49, 73);
    QTest::newRow("upright arrow, rows") << QSize(113, 189) << false << QSize(49, 73);
    QTest::newRow("lying arrow, columns") << QSize(189, 113) << true << QSize(73, 49);
    QTest::newRow("lying arrow, rows") << QSize(189, 113) << false << QSize(73, 49);
    QTest::newRow("pressed-arrow box") << QSize(189, 113) << true << QSize(65, 49);
  }
  void onePixelStripesStayBlackAndWhiteInTheArrowBoxes() {
    QFETCH(QSize, picture);
    QFETCH(bool, columns);
    QFETCH(QSize, box);
    testing::JpegOptions o = sampled(1, 1);
    o.quality = 100;
    writeFile("stripes.jpg", testing::encodeJpeg(stripes(picture.width(), picture.height(), columns), o));
    TImage image(nullptr);
    image.setGeometry(QRect(QPoint(0, 0), box));
    image.setStretch(true);
    image.setProportional(true);
    image.LoadFromFile("stripes.jpg");
    const QRect drawn = image.DrawnRect();
    const QImage shot = image.grab().toImage();
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) {
        const int along = columns ? x * picture.width() / drawn.width() : y * picture.height() / drawn.height();
        const int expected = along % 2 ? 255 : 0;
        const int got = qGray(shot.pixel(x, y));
        QVERIFY2(qAbs(got - expected) < 40,
                 qPrintable(QStringLiteral("%1,%2: %3, not %4").arg(x).arg(y).arg(got).arg(expected)));
      }
  }

  void eachDrawnPixelIsTheNearestPixelOfTheFullPicture_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("target");
    const QImage picture = noise(203, 317, 11);
    testing::JpegOptions progressive;
    progressive.progressive = true;
    testing::JpegOptions gray;
    gray.kind = testing::JpegOptions::Gray;
    testing::JpegOptions restarts = sampled(2, 1);
    restarts.restartRows = 1;
    testing::JpegOptions scans = sampled(2, 2, 1, 1, 1, 4);
    scans.scans = testing::oneScanPerComponent();
    const struct {
      const char* kind;
      QByteArray bytes;
    } files[] = {
        {"4:2:0", testing::encodeJpeg(picture)},
        {"4:4:4", testing::encodeJpeg(picture, sampled(1, 1))},
        {"4:2:2", testing::encodeJpeg(picture, sampled(2, 1))},
        {"4:4:0", testing::encodeJpeg(picture, sampled(1, 2))},
        {"4:1:1", testing::encodeJpeg(picture, sampled(4, 1))},
        {"2x2,1x1,1x4", testing::encodeJpeg(picture, sampled(2, 2, 1, 1, 1, 4))},
        {"1x4", testing::encodeJpeg(picture, sampled(1, 4))},
        {"2x4", testing::encodeJpeg(picture, sampled(2, 4))},
        {"4x2", testing::encodeJpeg(picture, sampled(4, 2))},
        {"2x2,1x1,1x2", testing::encodeJpeg(picture, sampled(2, 2, 1, 1, 1, 2))},
        {"2x2,1x2,1x1", testing::encodeJpeg(picture, sampled(2, 2, 1, 2, 1, 1))},
        {"1x1,1x2,1x1", testing::encodeJpeg(picture, sampled(1, 1, 1, 2, 1, 1))},
        {"2x1,1x1,2x1", testing::encodeJpeg(picture, sampled(2, 1, 1, 1, 2, 1))},
        {"1x2,1x2,1x2", testing::encodeJpeg(picture, sampled(1, 2, 1, 2, 1, 2))},
        {"3x1", testing::encodeJpeg(picture, sampled(3, 1))},
        {"1x3", testing::encodeJpeg(picture, sampled(1, 3))},
        {"2x2,2x1,1x1", testing::encodeJpeg(picture, sampled(2, 2, 2, 1, 1, 1))},
        {"grayscale", testing::encodeJpeg(picture, gray)},
        {"restart markers", testing::encodeJpeg(picture, restarts)},
        {"progressive", testing::encodeJpeg(picture, progressive)},
        {"baseline, one scan per component", testing::encodeJpeg(picture, scans)},
    };
    for (const auto& f : files)
      for (QSize target : {QSize(43, 73), QSize(73, 43), QSize(7, 5), QSize(203, 317), QSize(404, 394)})
        QTest::addRow("%s at %dx%d", f.kind, target.width(), target.height()) << f.bytes << target;
    // At most two chroma samples wide, 4:2:0 gets libjpeg's plain upsampler,
    // whose skipped rows would come out shifted.
    for (int width = 1; width <= 5; ++width) {
      const QByteArray narrow = testing::encodeJpeg(noise(width, 317, 13));
      for (QSize target : {QSize(width, 73), QSize(43, 73)})
        QTest::addRow("4:2:0, %d wide, at %dx%d", width, target.width(), target.height()) << narrow << target;
    }
  }
  void eachDrawnPixelIsTheNearestPixelOfTheFullPicture() {
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, target);
    int code = -1;
    const QImage out = jpeg::decode(bytes, target, &code);
    QCOMPARE(code, 0);
    const QImage expected = nearestSample(testing::fullDecode(bytes), target);
    for (int y = 0; y < target.height(); ++y)
      for (int x = 0; x < target.width(); ++x)
        if (out.pixel(x, y) != expected.pixel(x, y))
          QFAIL(qPrintable(QStringLiteral("%1,%2: %3 instead of %4")
                               .arg(x).arg(y).arg(out.pixel(x, y), 0, 16).arg(expected.pixel(x, y), 0, 16)));
  }

  void aBoxOnAnyScreenDensityShowsOnlySourceColours() {
    // Run again with QT_SCALE_FACTOR=2 by CTest: a high-density screen must
    // also get repeated pixels, not a smoothed enlargement.
    const QByteArray bytes = jpegOf(blocks(16, 16, 8));
    writeFile("dense.jpg", bytes);
    TImage box(nullptr);
    box.setGeometry(0, 0, 53, 37);
    box.setStretch(true);
    box.LoadFromFile("dense.jpg");
    const QImage shot = box.grab().toImage();
    QCOMPARE(shot.size(), QSize(53, 37) * box.devicePixelRatioF());
    const QImage decoded = jpeg::decode(bytes, QSize(16, 16));
    QSet<QRgb> source;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        source.insert(decoded.pixel(x, y) | 0xff000000u);
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        QVERIFY2(source.contains(shot.pixel(x, y) | 0xff000000u), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
  }

  void theExtensionPicksTheDecoderWhateverItsCase() {
    writeFile("upper.JPG", jpegOf(blocks(8, 8, 8)));
    writeFile("mixed.JpEg", jpegOf(blocks(8, 8, 8)));
    TPicture p;
    p.LoadFromFile("upper.JPG");
    QCOMPARE(p.Size(), QSize(8, 8));
    p.LoadFromFile("mixed.JpEg");
    QCOMPARE(p.Size(), QSize(8, 8));
    writeFile("picture.bmp", jpegOf(blocks(8, 8, 8)));
    QCOMPARE(loadError("picture.bmp"), QStringLiteral("Unknown picture file extension (.bmp)"));
  }

  void aMissingFileNamesTheFullPathAndTheSystemsReason() {
    const QString text = withFullStop(loadError("str_up2.jpg"));
    QCOMPARE(text, QStringLiteral("Cannot open file \"%1\". %2.")
                       .arg(testing::fullPath(QDir::currentPath(), "str_up2.jpg"),
                            testing::noSuchFileReason()));
  }

  void theErrorBoxTextGetsAFullStopOnlyWhenItNeedsOne_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("word") << "JPEG error #53" << "JPEG error #53.";
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("bang") << "Oops!" << "Oops!";
    QTest::newRow("bracket") << "(x)" << "(x)";
    QTest::newRow("comma sorts before the stop") << "a," << "a,";
    QTest::newRow("colon sorts after it") << "a:" << "a:.";
    QTest::newRow("cyrillic") << QStringLiteral("Ошибка") << QStringLiteral("Ошибка.");
  }
  void theErrorBoxTextGetsAFullStopOnlyWhenItNeedsOne() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(withFullStop(message), shown);
  }

  void theSystemsReasonLosesTrailingBlanksBreaksAndStops() {
    QCOMPARE(cannotOpenMessage("/x/a.jpg", "Access is denied. \r\n"),
             QStringLiteral("Cannot open file \"/x/a.jpg\". Access is denied"));
  }

  void hostileFilesFailFastWithAClearError_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");  // empty: any error will do
    const QString cwd = QDir::currentPath();
    const auto cannot = [&](const QString& n, const char* why) {
      return QStringLiteral("Cannot open file \"%1\". %2")
          .arg(testing::fullPath(cwd, n), QString::fromLatin1(why));
    };

    QDir().mkdir("dir.jpg");
    QTest::newRow("directory") << "dir.jpg" << cannot("dir.jpg", "Is a directory");

#ifdef Q_OS_WIN
    // Device names are devices in every folder, whatever follows the dot.
    for (const char* device : {"NUL.jpg", "con.jpg", "aux .jpg", "COM1.jpg", "lpt9.jpg", "conin$.jpg"})
      QTest::newRow(device) << device << cannot(device, "Not a regular file");
    QTest::newRow("device path") << "//./nul.jpg" << cannot("//./nul.jpg", "Not a regular file");
    QTest::newRow("missing") << "missing.jpg"
                             << cannot("missing.jpg", "").append(testing::noSuchFileReason());
#else
    ::mkfifo("fifo.jpg", 0600);
    QTest::newRow("fifo, nobody writing") << "fifo.jpg" << cannot("fifo.jpg", "Not a regular file");

    QFile::link("/dev/zero", "zero.jpg");
    QTest::newRow("link to an endless device") << "zero.jpg" << cannot("zero.jpg", "Not a regular file");

    QFile::link("/dev/urandom", "random.jpg");
    QTest::newRow("link to a random device") << "random.jpg" << cannot("random.jpg", "Not a regular file");

    QFile::link("nowhere.jpg", "dangling.jpg");
    QTest::newRow("dangling link") << "dangling.jpg" << cannot("dangling.jpg", "No such file or directory");
#endif

    writeFile("empty.jpg", {});
    QTest::newRow("empty") << "empty.jpg" << jpegError(JERR_INPUT_EMPTY);

    writeFile("text.jpg", "this is not a picture at all");
    QTest::newRow("not a jpeg") << "text.jpg" << jpegError(JERR_NO_SOI);

    const QByteArray good = jpegOf(blocks(64, 64, 8));
    writeFile("soi-only.jpg", good.left(2));
    QTest::newRow("cut after the start marker") << "soi-only.jpg" << QString();
    writeFile("half-header.jpg", good.left(100));
    QTest::newRow("cut inside the header") << "half-header.jpg" << QString();

    {
      // A sparse file far larger than any picture costs no disk.
      QFile f("huge.jpg");
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(good.left(4));
      QVERIFY(f.resize(jpeg::kMaxFileBytes + 1));
    }
    QTest::newRow("far too large") << "huge.jpg" << cannot("huge.jpg", "File too large");

    // A frame header that claims 60000 × 60000 pixels.
    QByteArray absurd = good;
    const int sof = absurd.indexOf(QByteArray("\xFF\xC0", 2));
    QVERIFY(sof > 0);
    absurd[sof + 5] = char(0xEA);
    absurd[sof + 6] = char(0x60);
    absurd[sof + 7] = char(0xEA);
    absurd[sof + 8] = char(0x60);
    writeFile("absurd.jpg", absurd);
    QTest::newRow("absurd size") << "absurd.jpg" << jpegError(JERR_IMAGE_TOO_BIG);
  }
  void hostileFilesFailFastWithAClearError() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString error = loadError(name);
    QVERIFY2(!error.isEmpty(), "the load should fail");
    if (!expected.isEmpty())
      QCOMPARE(error, expected);
  }

  void hostileFilesEndInAPictureOrTheErrorBox_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<int>("loadError");  // 0: loads
    QTest::addColumn<int>("drawError");  // 0: draws; kDrawnOrOutOfTime: draws where the machine is fast enough
    QTest::newRow("one component in the first scan, drawn full size")
        << tinyMultiScan() << QSize(404, 394) << 0 << 0;
    QTest::newRow("one component in the first scan, arrow box") << tinyMultiScan() << QSize(43, 73) << 0 << 0;
    QTest::newRow("three baseline scans, arrow box") << threeBaselineScans() << QSize(43, 73) << 0 << 0;
    QTest::newRow("three baseline scans, full size") << threeBaselineScans() << QSize(404, 394) << 0 << 0;
    QTest::newRow("499 scans over 16384x2929")
        << manyScansClaiming(499, QSize(16384, 2929)) << QSize(73, 13) << int(JERR_IMAGE_TOO_BIG) << 0;
    QTest::newRow("499 scans over 2000x2000")
        << manyScansClaiming(499, QSize(2000, 2000)) << QSize(73, 73) << int(JERR_IMAGE_TOO_BIG) << 0;
    QTest::newRow("11 scans over 2000x2000") << manyScansClaiming(11, QSize(2000, 2000)) << QSize(73, 73) << 0 << 0;
    // Found by the fuzzer: 2049×1437 with one of three components in its
    // first scan, every row decoded; slow only under the fuzzer's sanitizers.
    const QByteArray fuzzed2049 = QByteArray::fromHex(
        "ffd8ffdb00430001018101010101010101010101010101010101010101010101010501010101010101010101010101010101"
        "010101ffee0101010101010101010101010101220101013534303330ffc0001108059d080103012200b5110103242b00ffda"
        "000801010024242424242424242496242424247e242424242424242424242424242424242424242424245b24242424242424"
        "010502");
    QTest::newRow("fuzzed: 2049x1437, one component first, arrow box") << fuzzed2049 << QSize(43, 73) << 0 << 0;
    QTest::newRow("fuzzed: 2049x1437, one component first, stretched") << fuzzed2049 << QSize(404, 394) << 0 << 0;
    // Found by the fuzzer: the same frame 577 pixels wide, so every row up to
    // the last sampled one is decoded from 31 MiB of coefficients (about
    // 130 ms here, within the budget).
    QTest::newRow("fuzzed: 577x16384, one component first")
        << testing::withFrameSize(tinyMultiScan(), 577, 16384) << QSize(43, 73) << 0 << kDrawnOrOutOfTime;
    const QByteArray wideOverNothing =
        testing::withFrameSize(testing::encodeJpeg(noise(16, 16, 5), sampled(1, 1)), 16384, 2929);
    QTest::newRow("one scan of 16384x2929 over no data, arrow box") << wideOverNothing << QSize(73, 13) << 0 << 0;
    QTest::newRow("one scan of 16384x2929 over no data, stretched")
        << wideOverNothing << QSize(404, 394) << 0 << kDrawnOrOutOfTime;
    // 48 megapixels in one scan whose rows cannot be skipped, with 3 MiB
    // more to read: cheap to check, over the budget to draw.
    QTest::newRow("one scan of 8000x6000 read row by row, 3 MiB")
        << testing::withFrameSize(testing::encodeJpeg(noise(32, 16, 9), sampled(4, 2)), 8000, 6000) +
               QByteArray(3 * 1024 * 1024, 0)
        << QSize(73, 54) << 0 << int(JERR_IMAGE_TOO_BIG);
    // Empty scan headers up to the size limit after a frame of ten components:
    // the count stops at the scan limit.
    QTest::newRow("a flood of scan headers")
        << testing::scanHeaderFlood(10, jpeg::kMaxFileBytes) << QSize(43, 73) << int(JERR_IMAGE_TOO_BIG) << 0;
  }
  void hostileFilesEndInAPictureOrTheErrorBox() {
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, target);
    QFETCH(int, loadError);
    QFETCH(int, drawError);
    writeFile("hostile.jpg", bytes);
    TPicture p;
    try {
      p.LoadFromFile("hostile.jpg");
    } catch (const EJPEG& e) {
      QCOMPARE(e.code(), loadError);
      return;
    }
    QCOMPARE(0, loadError);
    const QImage out = p.Render(target);
    if (drawError == kDrawnOrOutOfTime && p.Failed())
      drawError = JERR_IMAGE_TOO_BIG;
    else if (drawError == kDrawnOrOutOfTime)
      drawError = 0;
    QCOMPARE(p.FailureCode(), drawError);
    QCOMPARE(out.isNull(), drawError != 0);
    if (!out.isNull())
      QCOMPARE(out.size(), target);
  }

  // A large file's beginning is looked at before the rest is read; it
  // refuses the file only where the whole file is refused the same way.
  void aBeginningRefusesOnlyWhatTheWholeFileRefuses_data() {
    QTest::addColumn<QByteArray>("whole");
    QTest::addColumn<qsizetype>("cut");
    QTest::addColumn<int>("refusal");
    testing::JpegOptions progressive;
    progressive.progressive = true;
    const QByteArray photo = testing::encodeJpeg(noise(512, 512, 3), progressive);
    QTest::newRow("a flood of scan headers") << testing::scanHeaderFlood(10, 4 * TPicture::kHeadBytes)
                                             << TPicture::kHeadBytes << int(JERR_IMAGE_TOO_BIG);
    QTest::newRow("half a progressive picture") << photo << photo.size() / 2 << 0;
    QTest::newRow("cut inside the header") << photo << qsizetype(40) << 0;
  }
  void aBeginningRefusesOnlyWhatTheWholeFileRefuses() {
    QFETCH(QByteArray, whole);
    QFETCH(qsizetype, cut);
    QFETCH(int, refusal);
    QCOMPARE(jpeg::refusalOfBeginning(whole.left(cut)), refusal);
    writeFile("beginning.jpg", whole);
    QCOMPARE(loadError("beginning.jpg"), refusal ? jpegError(refusal) : QString());
  }

  // What the bytes decide is kept with them; a decode the processor-time
  // limit ended says nothing of the bytes and is tried again at the next load.
  void onlyWhatTheBytesDecideIsRemembered_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("cpuMs");  // the limit while the first load draws
    QTest::addColumn<int>("failure");
    QTest::addColumn<bool>("drawnAtTheNextLoad");
    testing::JpegOptions progressive;
    progressive.progressive = true;
    // Large enough that decoding it outlasts a tick of a coarse thread clock (10-16 ms under Windows and Wine):
    // a decoding done within one tick reads as no time at all, and a limit of 0 ms would not end it.
    const QByteArray photo = testing::encodeJpeg(noise(2048, 1536, 21), progressive);
    QTest::newRow("ended by the clock") << photo << 0 << int(JERR_IMAGE_TOO_BIG) << true;
    QTest::newRow("over the work budget")
        << testing::withFrameSize(testing::encodeJpeg(noise(32, 16, 23), sampled(4, 2)), 8000, 6000) +
               QByteArray(3 * 1024 * 1024, 0)
        << jpeg::kMaxDecodeCpuMs << int(JERR_IMAGE_TOO_BIG) << false;
    // The second scan asks for coefficients past the end of a block.
    QByteArray badScan = testing::encodeJpeg(noise(64, 48, 25), progressive);
    const qsizetype sos = badScan.indexOf(QByteArray("\xFF\xDA", 2), badScan.indexOf(QByteArray("\xFF\xDA", 2)) + 2);
    QVERIFY(sos > 0);
    const int components = badScan[sos + 4];
    badScan[sos + 5 + 2 * components + 1] = char(70);  // Se
    QTest::newRow("a decoding error") << badScan << jpeg::kMaxDecodeCpuMs << int(JERR_BAD_PROGRESSION) << false;
  }
  void onlyWhatTheBytesDecideIsRemembered() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, cpuMs);
    QFETCH(int, failure);
    QFETCH(bool, drawnAtTheNextLoad);
    const QSize target(211, 157);
    writeFile("decided.jpg", bytes);
    TPicture first;
    first.LoadFromFile("decided.jpg");
    {
      jpeg::setMaxDecodeCpuMs(cpuMs);
      const auto restore = qScopeGuard([] { jpeg::setMaxDecodeCpuMs(jpeg::kMaxDecodeCpuMs); });
      QVERIFY(first.Render(target).isNull());
    }
    QCOMPARE(first.FailureCode(), failure);
    QVERIFY(first.Render(target).isNull());  // the same load is not tried again

    TPicture next;
    next.LoadFromFile("decided.jpg");
    QVERIFY(next.SameContent(first));
    const QImage drawn = next.Render(target);
    QCOMPARE(!drawn.isNull(), drawnAtTheNextLoad);
    QCOMPARE(next.FailureCode(), drawnAtTheNextLoad ? 0 : failure);
    if (drawnAtTheNextLoad)
      QCOMPARE(drawn, nearestSample(testing::fullDecode(bytes), target));
  }

  void aFailedLoadKeepsThePictureTheBoxHad() {
    writeFile("good.jpg", jpegOf(blocks(16, 24, 8)));
    TImage box(nullptr);
    box.LoadFromFile("good.jpg");
    QVERIFY_THROWS_EXCEPTION(Exception, box.LoadFromFile("missing.jpg"));
    QVERIFY_THROWS_EXCEPTION(Exception, box.LoadFromFile("text.jpg"));
    QCOMPARE(box.Picture().Size(), QSize(16, 24));
  }

  void aFileIsReadAnewAtEveryLoad() {
    writeFile("changing.jpg", jpegOf(blocks(16, 16, 8)));
    TPicture p;
    p.LoadFromFile("changing.jpg");
    writeFile("changing.jpg", jpegOf(blocks(24, 8, 8)));
    p.LoadFromFile("changing.jpg");
    QCOMPARE(p.Size(), QSize(24, 8));
  }

  void aDrawingIsKeptByTheBytesNotTheName() {
    const QByteArray bytes = jpegOf(blocks(32, 24, 8));
    // The same length and size, other pixels: the DC quantisation step doubled.
    QByteArray changed = bytes;
    const qsizetype dqt = changed.indexOf(QByteArray("\xFF\xDB", 2));
    QVERIFY(dqt >= 0);
    changed[dqt + 5] = char(2 * changed[dqt + 5]);
    const QSize target(13, 7);
    writeFile("kept.jpg", bytes);
    writeFile("kept-too.jpg", bytes);
    TPicture first, sameBytes, newBytes, oldBytesAgain;
    first.LoadFromFile("kept.jpg");
    const QImage drawn = first.Render(target);
    sameBytes.LoadFromFile("kept-too.jpg");
    QVERIFY(sameBytes.SameContent(first));
    QCOMPARE(sameBytes.Render(target).cacheKey(), drawn.cacheKey());  // not decoded again

    writeFile("kept.jpg", changed);
    newBytes.LoadFromFile("kept.jpg");
    QVERIFY(!newBytes.SameContent(first));
    const QImage redrawn = newBytes.Render(target);
    QCOMPARE(redrawn, nearestSample(testing::fullDecode(changed), target));
    QVERIFY(redrawn != drawn);

    writeFile("kept.jpg", bytes);
    oldBytesAgain.LoadFromFile("kept.jpg");
    QCOMPARE(oldBytesAgain.Render(target).cacheKey(), drawn.cacheKey());
  }

  void aBoxRepaintsOnlyWhenItsPictureChanges_data() {
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("paints");
    const QByteArray shown = jpegOf(blocks(16, 24, 8));
    writeFile("shown.jpg", shown);
    writeFile("shown-copy.jpg", shown);
    writeFile("other.jpg", jpegOf(blocks(24, 16, 8)));
    QTest::newRow("the same file again") << "shown.jpg" << 0;
    QTest::newRow("the same bytes under another name") << "shown-copy.jpg" << 0;
    QTest::newRow("other bytes") << "other.jpg" << 1;
  }
  void aBoxRepaintsOnlyWhenItsPictureChanges() {
    QFETCH(QString, next);
    QFETCH(int, paints);
    QWidget window;
    window.resize(120, 60);
    TImage box(&window);
    box.setGeometry(0, 0, 60, 40);
    box.setStretch(true);
    QWidget marker(&window);  // away from the box: its repaint leaves the box alone
    marker.setGeometry(100, 40, 10, 10);
    testing::PaintCounter boxPaints(&box), markerPaints(&marker);
    box.LoadFromFile("shown.jpg");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(boxPaints.count > 0 && markerPaints.count > 0);
    boxPaints.count = markerPaints.count = 0;
    box.LoadFromFile(next);
    marker.update();  // painted in the same pass as anything the load asked for
    QTRY_VERIFY(markerPaints.count > 0);
    QCOMPARE(boxPaints.count, paints);
  }

  // Behind a picture that covers its box nothing is repainted when the box
  // changes; where the picture leaves a margin, or fails to draw, it shows.
  void whatIsBehindABoxShowsOnlyWhereThePictureLeavesIt_data() {
    QTest::addColumn<bool>("proportional");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("behindShows");
    writeFile("cover.jpg", jpegOf(blocks(24, 16, 8)));
    writeFile("cover-other.jpg", jpegOf(blocks(16, 24, 8)));
    // Loads, then fails to draw: 48 megapixels whose rows cannot be skipped.
    writeFile("fails-to-draw.jpg",
              testing::withFrameSize(testing::encodeJpeg(noise(32, 16, 9), sampled(4, 2)), 8000, 6000) +
                  QByteArray(3 * 1024 * 1024, 0));
    QTest::newRow("stretched over the box") << false << "cover-other.jpg" << false;
    QTest::newRow("in proportion, a margin beside") << true << "cover-other.jpg" << true;
    QTest::newRow("failing to draw") << false << "fails-to-draw.jpg" << true;
  }
  void whatIsBehindABoxShowsOnlyWhereThePictureLeavesIt() {
    QFETCH(bool, proportional);
    QFETCH(QString, next);
    QFETCH(bool, behindShows);
    QWidget window;
    window.resize(120, 60);
    QWidget behind(&window);
    behind.setGeometry(window.rect());
    paintGreen(behind);
    TImage box(&window);
    box.setGeometry(0, 0, 60, 40);
    box.setStretch(true);
    box.LoadFromFile("cover.jpg");
    box.setProportional(proportional);
    QWidget marker(&window);  // away from the box, opaque, painted in the same pass as the box
    marker.setGeometry(100, 40, 10, 10);
    marker.setAutoFillBackground(true);
    testing::PaintCounter behindPaints(&behind), markerPaints(&marker);
    testing::ModalAnswerer answerer;  // the box that says a picture failed to draw
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(markerPaints.count > 0);
    behindPaints.count = markerPaints.count = 0;
    box.LoadFromFile(next);
    marker.update();
    QTRY_VERIFY(markerPaints.count > 0);
    QTest::qWait(20);  // a failed drawing asks for one more pass
    QCOMPARE(behindPaints.count > 0, behindShows);
    // Inside the box, right of where a picture in proportion ends.
    QCOMPARE(QColor(window.grab().toImage().pixel(57, 20)) == QColor(Qt::green), behindShows);
  }

  // Several rectangles to repaint at once, each drawn as the whole picture would be.
  void aPictureRepaintedInPiecesMatchesTheWhole() {
    writeFile("pieces.jpg", jpegOf(blocks(32, 24, 4)));
    TImage box(nullptr);
    box.resize(64, 48);
    box.setStretch(true);
    box.LoadFromFile("pieces.jpg");
    const QImage whole = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage pieces(box.size(), QImage::Format_RGB32);
    pieces.fill(Qt::magenta);
    const QRegion region = QRegion(0, 0, 10, 10) + QRegion(30, 20, 20, 15) + QRegion(60, 0, 4, 48);
    box.render(&pieces, QPoint(), region, QWidget::RenderFlags());
    for (int y = 0; y < box.height(); ++y)
      for (int x = 0; x < box.width(); ++x)
        QCOMPARE(pieces.pixel(x, y), region.contains(QPoint(x, y)) ? whole.pixel(x, y) : QColor(Qt::magenta).rgb());
  }

  void damagedImageDataDrawsWhatCanBeReadWithoutFailing() {
    const QByteArray good = jpegOf(blocks(64, 64, 8), 90);
    writeFile("truncated.jpg", good.left(good.size() * 2 / 3));
    TPicture p;
    p.LoadFromFile("truncated.jpg");  // the header is whole
    const QImage out = p.Render(QSize(64, 64));
    QCOMPARE(out.size(), QSize(64, 64));
    QVERIFY(!p.Failed());
  }

  void randomlyDamagedPicturesFailCleanlyOrDraw() {
    // Deterministic damage to a real picture: every variant either fails
    // with a JPEG error at load or draws at the asked size; none may crash.
    const QByteArray good = jpegOf(blocks(48, 40, 8), 75);
    quint32 seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int variant = 0; variant < 400; ++variant) {
      QByteArray bad = good;
      const int hits = 1 + int(next() % 6);
      for (int i = 0; i < hits; ++i)
        bad[int(next() % quint32(bad.size()))] = char(next() >> 24);
      if (variant % 5 == 0)
        bad.truncate(int(next() % quint32(bad.size())));
      TPicture p;
      writeFile("damaged.jpg", bad);
      try {
        p.LoadFromFile("damaged.jpg");
      } catch (const EJPEG&) {
        continue;
      }
      const QSize drawn = proportionalSize(p.Size(), QSize(73, 49));
      if (drawn.isEmpty())
        continue;
      const QImage out = p.Render(drawn);
      QVERIFY(out.isNull() ? p.Failed() : out.size() == drawn);
    }
  }

  void aLargePictureIsDecodedAtTheDrawnSize() {
    const QByteArray big = jpegOf(blocks(4000, 3000, 40), 80);
    const QImage out = jpeg::decode(big, QSize(49, 73));
    QCOMPARE(out.size(), QSize(49, 73));
    // Top-left block colour survives the decode of only the sampled rows.
    QVERIFY(qBlue(out.pixel(0, 0)) > 150 && qRed(out.pixel(0, 0)) < 60);
  }
};

QTEST_MAIN(PictureTest)
#include "tst_picture.moc"
