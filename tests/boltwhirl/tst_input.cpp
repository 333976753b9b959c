// tst_input.cpp — how the wheel and the keyboard reach the game window: notches, partial turns, and МЕНЮ's focus.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "boltfixture.h"

using namespace bolttest;

// Sends wheel turns, clicks and keys to the shown game window and reads the result from the bar,
// the lock and which window is visible. The wheel tests with an expected rise pick a bolt first:
// that puts the bar at 5 with the lock on, so each wheel-down shows as five more and the first
// also clears the lock. The last two tests follow the focus, which must rest on МЕНЮ for Enter and
// Space to reach it. Each _data function feeds the test of the same name, and init runs again
// before each row.
class TestGameInput : public QObject {
  Q_OBJECT
  Program program;

private slots:
  void init() {
    // Called before each row, while stop runs only once at the end, so start has to work on a
    // program that is already started.
    program.start();
    fmGame->Show();
    QVERIFY(QTest::qWaitForWindowExposed(fmGame));
  }
  void cleanupTestCase() { program.stop(); }

  void oneNotchIsOneWheelDownWhereverThePointerIs_data() {
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QString>("under");
    QTest::newRow("drawing") << kOnDrawing << "font";
    QTest::newRow("bolt") << QPoint(335, 127) << "bolt7";
    QTest::newRow("bar") << QPoint(100, 456) << "progress";
    QTest::newRow("label") << QPoint(240, 470) << "lbTime";
    QTest::newRow("МЕНЮ") << QPoint(330, 456) << "menu";
    QTest::newRow("window strip") << QPoint(284, 474) << "fmGame";
  }
  void oneNotchIsOneWheelDownWhereverThePointerIs() {
    QFETCH(QPoint, pos);
    QFETCH(QString, under);
    // childAt gives null where only the window itself lies, as in the gap between the clock and
    // МЕНЮ, so the window stands in for it.
    QWidget* there = fmGame->childAt(pos);
    QCOMPARE((there ? there : fmGame)->objectName(), under);
    clickBolt(1);
    wheelAt(pos, -120);
    // The pick left 5 and one notch adds 5; a notch handled both by the control and by the window
    // would show 15.
    QCOMPARE(bar(), 10);
    QCOMPARE(pickLocked, false);
  }

  void partialTurnsAddUpToNotches_data() {
    QTest::addColumn<QList<int>>("turns");
    QTest::addColumn<int>("wheelDowns");
    QTest::newRow("60") << QList<int>{-60} << 0;
    QTest::newRow("60 + 60") << QList<int>{-60, -60} << 1;
    QTest::newRow("240 at once") << QList<int>{-240} << 2;
    // 90 + 40 = 130 makes one notch and leaves 10 over; 10 + 110 = 120 makes the second.
    QTest::newRow("90 + 40 + 110") << QList<int>{-90, -40, -110} << 2;
    QTest::newRow("60 down, 60 up, 60 down") << QList<int>{-60, 60, -60} << 0;
    // Partial turns in both directions share one sum: 90 - 30 + 60 = 120, one notch.
    QTest::newRow("90 down, 30 up, 60 down") << QList<int>{-90, 30, -60} << 1;
    // A whole notch up is used up at once and not held against later turns; a plain sum of -120
    // would give only one.
    QTest::newRow("a notch up, then two down") << QList<int>{120, -240} << 2;
  }
  void partialTurnsAddUpToNotches() {
    QFETCH(QList<int>, turns);
    QFETCH(int, wheelDowns);
    clickBolt(1);
    for (int delta : turns)
      wheelAt(kOnDrawing, delta);
    QCOMPARE(bar(), 5 + 5 * wheelDowns);
    QCOMPARE(pickLocked, wheelDowns == 0);
  }

  void turningTheWheelUpChangesNothing_data() {
    QTest::addColumn<bool>("picked");
    QTest::newRow("no bolt marked") << false;
    QTest::newRow("a bolt picked") << true;
  }
  void turningTheWheelUpChangesNothing() {
    QFETCH(bool, picked);
    if (picked)
      clickBolt(8);
    const int before = bar();
    wheelAt(kOnDrawing, 120);
    wheelAt(QPoint(330, 456), 240);  // over МЕНЮ
    QCOMPARE(bar(), before);
    QCOMPARE(pickLocked, picked);
    QCOMPARE(boltMarked[8], picked);
  }

  // Qt on X11 reports the notch on the horizontal axis while Alt is held.
  void aNotchWithModifierKeysHeldStillRaisesTheBar_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("angle");
    QTest::newRow("Alt") << int(Qt::AltModifier) << QPoint(-120, 0);
    QTest::newRow("Ctrl") << int(Qt::ControlModifier) << QPoint(0, -120);
    QTest::newRow("Shift") << int(Qt::ShiftModifier) << QPoint(0, -120);
    QTest::newRow("Alt+Ctrl+Shift") << int(Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier)
                                    << QPoint(-120, 0);
  }
  void aNotchWithModifierKeysHeldStillRaisesTheBar() {
    QFETCH(int, modifiers);
    QFETCH(QPoint, angle);
    clickBolt(5);
    wheelAt(kOnDrawing, angle, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(bar(), 10);
    QCOMPARE(pickLocked, false);
  }

  void menuHoldsTheFocusWheneverTheGameWindowIsActive() {
    // Puts the windows back as at program start, since init has already shown the game.
    fmGame->Hide();
    fmMenu->Show();
    // The second round checks that МЕНЮ gets the focus again after its window has been left and
    // reopened.
    for (int game = 1; game <= 2; ++game) {
      startGame();
      fmGame->activateWindow();  // as the window system does once the box is gone
      QVERIFY(QTest::qWaitForWindowActive(fmGame));
      QCOMPARE(QApplication::focusWidget(), &fmGame->menu);
      clickBolt(5);  // a click on a picture takes no focus
      QCOMPARE(QApplication::focusWidget(), &fmGame->menu);
      QTest::mouseClick(&fmGame->menu, Qt::LeftButton);
      QVERIFY(fmMenu->isVisible());
    }
  }

  void enterAndSpacePressMenu_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Enter") << Qt::Key_Return;
    QTest::newRow("keypad Enter") << Qt::Key_Enter;
    QTest::newRow("Space") << Qt::Key_Space;
  }
  void enterAndSpacePressMenu() {
    QFETCH(Qt::Key, key);
    fmMenu->Hide();
    fmGame->Show();
    // Keys follow the focus only in an active window, so being visible is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(fmGame));
    // Through the window, so the key goes wherever the focus is.
    QTest::keyClick(fmGame->windowHandle(), key);
    QVERIFY(fmMenu->isVisible());
    QVERIFY(!fmGame->isVisible());
  }
};

QTEST_MAIN(TestGameInput)
#include "tst_input.moc"
