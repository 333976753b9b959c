// tst_clockandwin.cpp — the seconds clock, the win and its two boxes, the return to the menu and what carries over.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "boltfixture.h"
#include "common/inttext.h"

using namespace bolttest;

class TestClockAndWin : public QObject {
  Q_OBJECT
  Program program;

  static void hideAllBolts() {
    for (int n = 1; n <= 14; ++n)
      fmGame->bolt[n]->hide();
  }
  // The game window in its start state, the menu in front, nothing running.
  static void verifyBackAtTheMenu() {
    QVERIFY(fmMenu->isVisible());
    QVERIFY(!fmGame->isVisible());
    QVERIFY(!fmGame->win.Enabled());
    QVERIFY(!fmGame->Time.Enabled());
    QVERIFY(!fmGame->prog.Enabled());
    QCOMPARE(fmGame->progress.Progress(), 0);
    QCOMPARE(fmGame->lbTime.Caption(), "0");
    for (int n = 1; n <= 14; ++n)
      QVERIFY(!fmGame->bolt[n]->isHidden());
  }

private slots:
  void init() { program.start(); }
  void cleanupTestCase() { program.stop(); }

  void theClockAddsOneSecondPerTick() {
    for (const char* expected : {"1", "2", "3"}) {
      fmGame->TimeTimer();
      QCOMPARE(fmGame->lbTime.Caption(), expected);
    }
  }

  // The label is the clock: a tick reads it back and adds one.
  void theClockCountsOnFromWhateverItsLabelShows_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("next");
    QTest::newRow("0") << "0" << "1";
    QTest::newRow("41") << "41" << "42";
    QTest::newRow("999") << "999" << "1000";
    QTest::newRow("-3") << "-3" << "-2";
  }
  void theClockCountsOnFromWhateverItsLabelShows() {
    QFETCH(QString, shown);
    QFETCH(QString, next);
    fmGame->TimeTimer();  // a second already counted elsewhere must not leak in
    fmGame->lbTime.setCaption(shown);
    fmGame->TimeTimer();
    QCOMPARE(fmGame->lbTime.Caption(), next);
  }

  void oneBoltLeftKeepsTheGameGoing() {
    startGame();
    for (int n = 1; n <= 13; ++n)
      fmGame->bolt[n]->hide();
    testing::ModalAnswerer answerer;
    fmGame->winTimer();
    QCOMPARE(answerer.boxes.size(), 0);
    QVERIFY(fmGame->win.Enabled());
    QVERIFY(fmGame->Time.Enabled());
  }

  void aWinStopsTheClockThenShowsTheTimeThenTheThanksThenTheMenu() {
    startGame();
    fmGame->lbTime.setCaption("37");
    hideAllBolts();
    struct Seen {
      bool clock, poll, tick, game, menu;
      int boxes;
    };
    QList<Seen> seen;
    testing::ModalAnswerer answerer;
    answerer.onBox = [&](const testing::SeenBox&) {
      seen.append({fmGame->Time.Enabled(), fmGame->win.Enabled(), fmGame->prog.Enabled(), fmGame->isVisible(),
                   fmMenu->isVisible(), visibleBoxes()});
    };
    fmGame->winTimer();
    QCOMPARE(answerer.texts(), (QStringList{texts::won("37"), texts::thanks}));
    QCOMPARE(answerer.boxes[0].caption, "Information");
    QCOMPARE(answerer.boxes[1].caption, "Information");
    QCOMPARE(seen.size(), 2);
    for (const Seen& s : seen) {
      QVERIFY(!s.clock);
      QVERIFY(!s.poll);
      QVERIFY(s.tick);  // the bar is empty, so its ticks do nothing
      QVERIFY(s.game);
      QVERIFY(!s.menu);
      QCOMPARE(s.boxes, 1);  // the thanks box waits for the first
    }
    verifyBackAtTheMenu();
  }

  void aWinBeforeTheFirstClockTickReportsZero() {
    startGame();
    testing::ModalAnswerer answerer;
    hideAllBolts();
    QVERIFY(QTest::qWaitFor([&] { return answerer.boxes.size() == 2; }, 2000));
    QCOMPARE(answerer.boxes[0].text, texts::won("0"));
  }

  void theClockStandsStillWhileTheWinBoxesAreOpen() {
    // A fast clock, so one left running would move during the boxes' short stay.
    fmGame->Time.setInterval(10);
    startGame();
    QVERIFY(QTest::qWaitFor([] { return StrToInt(fmGame->lbTime.Caption()) >= 2; }, 2000));
    QStringList clockAtEachBox;
    testing::ModalAnswerer answerer(100);
    answerer.onBox = [&](const testing::SeenBox&) { clockAtEachBox << fmGame->lbTime.Caption(); };
    hideAllBolts();
    QVERIFY(QTest::qWaitFor([&] { return answerer.boxes.size() == 2 && fmMenu->isVisible(); }, 2000));
    QCOMPARE(answerer.boxes[0].text, texts::won(clockAtEachBox[0]));
    QCOMPARE(clockAtEachBox[1], clockAtEachBox[0]);  // the first box stayed open 100 ms
  }

  void theNextGameAfterAWinStartsClean() {
    startGame();
    testing::ModalAnswerer answerer;
    for (int n = 1; n <= 14; ++n) {
      clickBolt(n);
      wheelDown();
    }
    wheelDown(18);
    QVERIFY(QTest::qWaitFor([&] { return answerer.boxes.size() == 2 && fmMenu->isVisible(); }, 3000));
    verifyBackAtTheMenu();
    for (int n = 1; n <= 14; ++n)
      QVERIFY(!boltMarked[n]);
    QVERIFY(!pickLocked);
    startGame();
    QVERIFY(fmGame->isVisible());
    QVERIFY(fmGame->win.Enabled() && fmGame->Time.Enabled() && fmGame->prog.Enabled());
  }

  void leavingAGameByMenuReturnsAtOnceWithoutABox() {
    startGame();
    // Something to reset: a part-filled bar, a second on the clock, a vanished bolt.
    clickBolt(2);
    wheelDown(3);
    fmGame->TimeTimer();
    fmGame->bolt[6]->hide();
    testing::ModalAnswerer answerer;
    QTest::mouseClick(&fmGame->menu, Qt::LeftButton);
    verifyBackAtTheMenu();
    QCoreApplication::processEvents();
    QCOMPARE(answerer.boxes.size(), 0);
    QVERIFY(!tk::Application->Terminated());
  }

  void aPickPendingAtMenuCarriesOverIntoTheNextGame() {
    startGame();
    clickBolt(3);
    QTest::mouseClick(&fmGame->menu, Qt::LeftButton);
    startGame();
    QCOMPARE(fmGame->progress.Progress(), 0);
    clickBolt(5);  // still locked from the last game
    QVERIFY(!boltMarked[5]);
    QCOMPARE(fmGame->progress.Progress(), 0);
    wheelDown();
    QCOMPARE(fmGame->progress.Progress(), 5);
    QVERIFY(!pickLocked);
    clickBolt(5);
    wheelDown(19);
    fmGame->progTimer();
    QVERIFY(fmGame->bolt[3]->isHidden());
    QVERIFY(fmGame->bolt[5]->isHidden());
  }

  void boltsOfAFullBarLeftByMenuStayMarkedInTheNextGame() {
    startGame();
    clickBolt(3);
    wheelDown(19);
    QTest::mouseClick(&fmGame->menu, Qt::LeftButton);
    startGame();
    QVERIFY(!fmGame->bolt[3]->isHidden());
    QVERIFY(boltMarked[3]);
    QVERIFY(!pickLocked);
    QCOMPARE(fmGame->progress.Progress(), 0);
  }
};

QTEST_MAIN(TestClockAndWin)
#include "tst_clockandwin.moc"
