// tst_gauge.cpp — the progress bar: clamping, when it redraws, and how it looks.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QImage>
#include <QTest>
#include <climits>

#include "support/paints.h"
#include "toolkit/application.h"
#include "toolkit/colors.h"
#include "toolkit/gauge.h"

// Checks the progress bar on a fresh gauge for each test, declared with a range of 0 to 100 and a
// size of 217 by 33. The tests write a value through setProgress, then look at the value held, at
// the paint events it caused, or at each pixel of a grabbed picture. The application object is
// made once, before the first gauge, and outlives them all.
class TestGauge : public QObject {
  Q_OBJECT
  std::unique_ptr<tk::TApplication> app;
  std::unique_ptr<tk::TGauge> gauge;

private slots:
  void initTestCase() { app = std::make_unique<tk::TApplication>(); }
  void init() {
    // Declared as Болтокрут's game window declares its bar.
    gauge = std::make_unique<tk::TGauge>(nullptr, "progress");
    gauge->declare({.name = "progress", .bounds = {8, 440, 217, 33}, .color = tk::clBackground,
                    .foreColor = tk::clAqua, .min = 0, .max = 100, .position = 0});
  }
  void cleanup() { gauge.reset(); }
  void cleanupTestCase() { app.reset(); }

  // The int extremes are there because a clamp that first subtracts or adds could overflow on
  // them; they must end at 0 and 100 like any other value out of range.
  void writesAreClampedIntoTheRange_data() {
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("held");
    QTest::newRow("below") << -5 << 0;
    QTest::newRow("lowest int") << INT_MIN << 0;
    QTest::newRow("bottom") << 0 << 0;
    QTest::newRow("inside") << 40 << 40;
    QTest::newRow("top") << 100 << 100;
    QTest::newRow("above") << 105 << 100;
    QTest::newRow("highest int") << INT_MAX << 100;
  }
  void writesAreClampedIntoTheRange() {
    QFETCH(int, written);
    QFETCH(int, held);
    QCOMPARE(gauge->MinValue(), 0);
    QCOMPARE(gauge->MaxValue(), 100);
    gauge->setProgress(written);
    QCOMPARE(gauge->Progress(), held);
  }

  // What counts is the value after clamping, compared with the one held. Writing 105 at 100 clamps
  // to 100 and paints nothing, while 105 at 95 also becomes 100 but is a change and paints.
  void writingTheHeldValueChangesNothingAndAnyOtherRedrawsAtOnce_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("written");
    QTest::addColumn<bool>("redrawn");
    QTest::newRow("0 again") << 0 << 0 << false;
    QTest::newRow("100 again") << 100 << 100 << false;
    QTest::newRow("past 100 when full") << 100 << 105 << false;
    QTest::newRow("below 0 when empty") << 0 << -5 << false;
    QTest::newRow("5 to 10") << 5 << 10 << true;
    QTest::newRow("100 to 0") << 100 << 0 << true;
    QTest::newRow("95 past 100") << 95 << 100 << true;
  }
  void writingTheHeldValueChangesNothingAndAnyOtherRedrawsAtOnce() {
    QFETCH(int, start);
    QFETCH(int, written);
    QFETCH(bool, redrawn);
    gauge->setProgress(start);
    gauge->show();
    QVERIFY(QTest::qWaitForWindowExposed(gauge.get()));
    // Showing the window causes paints of its own. They are worked off here, before the counter is
    // attached, so that it sees only those caused by the next write.
    QCoreApplication::processEvents();
    testing::PaintCounter counter(gauge.get());
    gauge->setProgress(written);
    // No events are processed between the write and this check, so an update merely queued for
    // later would leave the count at 0 and fail the rows that expect a redraw.
    QCOMPARE(counter.count > 0, redrawn);  // before the event loop runs again
    QCoreApplication::processEvents();
    if (!redrawn)
      QCOMPARE(counter.count, 0);  // nothing scheduled for later either
  }

  // The frame takes one pixel on each side, which leaves 217 - 2 = 215 columns to fill. So 20
  // fills 215 × 20 / 100 = 43 columns and 40 fills 86.
  void drawsAFramedWhiteBarWithAnAquaFillAndNoText_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("filledColumns");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("20") << 20 << 43;
    QTest::newRow("40") << 40 << 86;
    QTest::newRow("100") << 100 << 215;
  }
  void drawsAFramedWhiteBarWithAnAquaFillAndNoText() {
    QFETCH(int, value);
    QFETCH(int, filledColumns);
    gauge->setProgress(value);
    // The conversion gives each pixel full alpha, as QColor::rgb() does, so the values can be
    // compared directly.
    const QImage img = gauge->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(img.size(), QSize(217, 33));
    const QRgb black = tk::clBlack.rgb(), white = tk::clWhite.rgb(), aqua = tk::clAqua.rgb();
    for (int x = 0; x < 217; ++x) {
      QCOMPARE(img.pixel(x, 0), black);
      QCOMPARE(img.pixel(x, 32), black);
    }
    for (int y = 0; y < 33; ++y) {
      QCOMPARE(img.pixel(0, y), black);
      QCOMPARE(img.pixel(216, y), black);
    }
    // Inside the frame every row is aqua from the left edge, then white:
    // no text, and no trace of the control's own colour.
    for (int y = 1; y < 32; ++y)
      for (int x = 1; x < 216; ++x)
        QCOMPARE(img.pixel(x, y), x <= filledColumns ? aqua : white);
  }
};

QTEST_MAIN(TestGauge)
#include "tst_gauge.moc"
