// tst_unscrewing.cpp — picking bolts with the mouse, filling the bar with the wheel, and the tick that hides them.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "boltfixture.h"

using namespace bolttest;

class TestUnscrewing : public QObject {
  Q_OBJECT
  Program program;

  static int bar() { return fmGame->progress.Progress(); }
  static bool shown(int n) { return !fmGame->bolt[n]->isHidden(); }
  static QList<int> marked() {
    QList<int> m;
    for (int n = 1; n <= 14; ++n)
      if (boltMarked[n])
        m << n;
    return m;
  }

private slots:
  void init() {
    program.start();
    // The window is shown without its timers: each tick here is called by hand.
    fmGame->Show();
    QVERIFY(QTest::qWaitForWindowExposed(fmGame));
  }
  void cleanupTestCase() { program.stop(); }

  void wheelDownsBeforeAnyPickChangeNothing() {
    wheelDown(3);
    QCOMPARE(bar(), 0);
    QCOMPARE(pickLocked, false);
  }

  void aPickRestartsTheBarAtFiveFromAnyValue_data() {
    QTest::addColumn<int>("before");
    QTest::newRow("empty") << 0;
    QTest::newRow("partly filled") << 40;
    QTest::newRow("full") << 100;
  }
  void aPickRestartsTheBarAtFiveFromAnyValue() {
    QFETCH(int, before);
    fmGame->progress.setProgress(before);
    clickBolt(7);
    QCOMPARE(bar(), 5);
    QCOMPARE(marked(), QList<int>{7});
    QCOMPARE(pickLocked, true);
  }

  void theWholeSquareOfABoltTakesTheClick_data() {
    QTest::addColumn<QPoint>("inside");
    QTest::newRow("white top-left corner") << QPoint(0, 0);
    QTest::newRow("white top-right corner") << QPoint(14, 0);
    QTest::newRow("white bottom-right corner") << QPoint(14, 14);
    QTest::newRow("head") << QPoint(7, 7);
  }
  void theWholeSquareOfABoltTakesTheClick() {
    QFETCH(QPoint, inside);
    clickBolt(11, inside);
    QCOMPARE(marked(), QList<int>{11});
  }

  void clicksWhileLockedChangeNothing_data() {
    QTest::addColumn<int>("second");
    QTest::newRow("the picked bolt") << 3;
    QTest::newRow("another bolt") << 12;
  }
  void clicksWhileLockedChangeNothing() {
    QFETCH(int, second);
    clickBolt(3);
    wheelDown(4);
    pickLocked = true;  // locked over a bar that is not 5, as a pick carried over from a game leaves it
    clickBolt(second);
    QCOMPARE(bar(), 25);
    QCOMPARE(marked(), QList<int>{3});
  }

  void nineteenWheelDownsFillTheBarAndATwentiethStillClearsTheLock() {
    clickBolt(1);
    wheelDown(18);
    QCOMPARE(bar(), 95);
    wheelDown();
    QCOMPARE(bar(), 100);
    QCOMPARE(pickLocked, false);
    pickLocked = true;  // the bar cannot be full with the lock on otherwise
    wheelDown();
    QCOMPARE(bar(), 100);
    QCOMPARE(pickLocked, false);
  }

  void aTickBelowAFullBarChangesNothing_data() {
    QTest::addColumn<int>("notches");
    QTest::newRow("5") << 0;
    QTest::newRow("50") << 9;
    QTest::newRow("95") << 18;
  }
  void aTickBelowAFullBarChangesNothing() {
    QFETCH(int, notches);
    clickBolt(6);
    wheelDown(notches);
    const int before = bar();
    fmGame->progTimer();
    QCOMPARE(bar(), before);
    QVERIFY(shown(6));
    QCOMPARE(marked(), QList<int>{6});
  }

  void aTickAtAFullBarHidesTheMarkedBoltsAndLeavesTheLockAlone() {
    clickBolt(9);
    wheelDown(19);
    pickLocked = true;
    fmGame->progTimer();
    QVERIFY(!shown(9));
    QCOMPARE(marked(), QList<int>{});
    QCOMPARE(bar(), 0);
    QCOMPARE(pickLocked, true);
  }

  void gatheredBoltsVanishInTheSameTick_data() {
    QTest::addColumn<QList<int>>("picks");
    QTest::newRow("bolts 3 and 12") << QList<int>{3, 12};
    QTest::newRow("all fourteen") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  }
  void gatheredBoltsVanishInTheSameTick() {
    QFETCH(QList<int>, picks);
    for (int n : picks) {
      clickBolt(n);
      wheelDown();
    }
    QCOMPARE(marked(), picks);
    QCOMPARE(bar(), 10);  // the last pick restarted the bar; one notch since
    wheelDown(17);
    fmGame->progTimer();
    QCOMPARE(bar(), 95);
    wheelDown();
    fmGame->progTimer();
    for (int n = 1; n <= 14; ++n)
      QCOMPARE(shown(n), !picks.contains(n));
    QCOMPARE(marked(), QList<int>{});
    QCOMPARE(bar(), 0);
    QCOMPARE(pickLocked, false);
  }

  void clickingTheMarkedBoltAgainLosesTheProgress() {
    clickBolt(4);
    wheelDown(10);
    clickBolt(4);
    QCOMPARE(bar(), 5);
    QCOMPARE(pickLocked, true);
    QCOMPARE(marked(), QList<int>{4});
  }

  void aPickWhileTheBarIsFullPutsTheTickOff() {
    clickBolt(2);
    wheelDown(19);
    clickBolt(10);
    QCOMPARE(bar(), 5);
    fmGame->progTimer();
    QVERIFY(shown(2));
    QVERIFY(shown(10));
    wheelDown(19);
    fmGame->progTimer();
    QVERIFY(!shown(2));
    QVERIFY(!shown(10));
  }

  void aHiddenBoltTakesNoClick() {
    clickBolt(13);
    wheelDown(19);
    fmGame->progTimer();
    QVERIFY(!shown(13));
    clickBolt(13);  // lands on the drawing
    QCOMPARE(bar(), 0);
    QCOMPARE(marked(), QList<int>{});
    QCOMPARE(pickLocked, false);
  }

  // A click is a press and a release on the same bolt; the window system
  // delivers the release to where the press went.
  void aPressAndAReleaseOnDifferentPlacesPickNothing_data() {
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    const QPoint bolt7 = fmGame->bolt[7]->geometry().topLeft() + QPoint(7, 7);
    const QPoint bolt6 = fmGame->bolt[6]->geometry().topLeft() + QPoint(7, 7);
    QTest::newRow("on a bolt, released on the drawing") << bolt7 << kOnDrawing;
    QTest::newRow("on the drawing, released on a bolt") << kOnDrawing << bolt7;
    QTest::newRow("on a bolt, released on another") << bolt7 << bolt6;
  }
  void aPressAndAReleaseOnDifferentPlacesPickNothing() {
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QTest::mousePress(fmGame->windowHandle(), Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(fmGame->windowHandle(), release);
    QTest::mouseRelease(fmGame->windowHandle(), Qt::LeftButton, Qt::NoModifier, release);
    QCOMPARE(bar(), 0);
    QCOMPARE(marked(), QList<int>{});
    QCOMPARE(pickLocked, false);
  }

  void aClickOnTheDrawingDoesNothing() {
    clickAt(kOnDrawing);
    QCOMPARE(bar(), 0);
    QCOMPARE(marked(), QList<int>{});
    QCOMPARE(pickLocked, false);
  }
};

QTEST_MAIN(TestUnscrewing)
#include "tst_unscrewing.moc"
