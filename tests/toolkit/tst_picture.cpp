// tst_picture.cpp — picture loading, the fit rule, pixel-exact scaling, and hostile picture files.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <jerror.h>
#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "toolkit/application.h"
#include "toolkit/errors.h"
#include "toolkit/image.h"
#include "toolkit/jpeg.h"
#include "toolkit/picture.h"

using namespace tk;

namespace {

QByteArray jpegOf(const QImage& img, int quality = 100) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "JPG", quality);
  return bytes;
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

QString jpegError(int code) { return QStringLiteral("JPEG error #%1").arg(code); }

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
    QPalette pal;
    pal.setColor(QPalette::Window, Qt::green);
    parent.setPalette(pal);
    parent.setAutoFillBackground(true);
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
    QCOMPARE(text, QStringLiteral("Cannot open file \"%1/str_up2.jpg\". No such file or directory.")
                       .arg(QDir::currentPath()));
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
      return QStringLiteral("Cannot open file \"%1/%2\". %3").arg(cwd, n, QString::fromLatin1(why));
    };

    QDir().mkdir("dir.jpg");
    QTest::newRow("directory") << "dir.jpg" << cannot("dir.jpg", "Is a directory");

    ::mkfifo("fifo.jpg", 0600);
    QTest::newRow("fifo, nobody writing") << "fifo.jpg" << cannot("fifo.jpg", "Not a regular file");

    QFile::link("/dev/zero", "zero.jpg");
    QTest::newRow("link to an endless device") << "zero.jpg" << cannot("zero.jpg", "Not a regular file");

    QFile::link("/dev/urandom", "random.jpg");
    QTest::newRow("link to a random device") << "random.jpg" << cannot("random.jpg", "Not a regular file");

    QFile::link("nowhere.jpg", "dangling.jpg");
    QTest::newRow("dangling link") << "dangling.jpg" << cannot("dangling.jpg", "No such file or directory");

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
    // Top-left block colour survives the reduced-scale decode.
    QVERIFY(qBlue(out.pixel(0, 0)) > 150 && qRed(out.pixel(0, 0)) < 60);
  }
};

QTEST_MAIN(PictureTest)
#include "tst_picture.moc"
