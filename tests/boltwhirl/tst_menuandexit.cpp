// tst_menuandexit.cpp — the menu's actions: a new game, the two help boxes, and one farewell on every way out.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "boltfixture.h"
#include "support/input.h"

using namespace bolttest;

class TestMenuAndExit : public QObject {
  Q_OBJECT
  Program program;

private slots:
  void init() { program.start(); }
  void cleanupTestCase() { program.stop(); }

  void newGameHidesTheMenuThenStartsTheTimersOnlyAfterTheInstructionBox() {
    struct Seen {
      bool menu, game, clock, poll, tick;
      QString time;
    } seen{};
    testing::ModalAnswerer answerer;
    answerer.onBox = [&](const testing::SeenBox&) {
      seen = {fmMenu->isVisible(), fmGame->isVisible(), fmGame->Time.Enabled(), fmGame->win.Enabled(),
              fmGame->prog.Enabled(), fmGame->lbTime.Caption()};
    };
    QTest::mouseClick(&fmMenu->new_, Qt::LeftButton);
    QCOMPARE(answerer.texts(), QStringList{texts::instruction});
    QCOMPARE(answerer.boxes[0].caption, "Information");
    QVERIFY(!seen.menu);
    QVERIFY(seen.game);
    QVERIFY(!seen.clock && !seen.poll && !seen.tick);
    QCOMPARE(seen.time, "0");
    QVERIFY(!fmMenu->isVisible());
    QVERIFY(fmGame->win.Enabled() && fmGame->Time.Enabled() && fmGame->prog.Enabled());
    QCOMPARE(fmGame->lbTime.Caption(), "0");  // the first tick is a full second away
  }

  void helpShowsTheInstructionsThenTheCreditsOverTheMenu() {
    QList<int> openBoxes;
    bool menuShown = true;
    testing::ModalAnswerer answerer;
    answerer.onBox = [&](const testing::SeenBox&) {
      openBoxes << visibleBoxes();
      menuShown = menuShown && fmMenu->isVisible();
    };
    QTest::mouseClick(&fmMenu->help, Qt::LeftButton);
    QCOMPARE(answerer.texts(), (QStringList{texts::help1, texts::help2}));
    QCOMPARE(answerer.boxes[0].caption, "Information");
    QCOMPARE(answerer.boxes[1].caption, "Information");
    QCOMPARE(openBoxes, (QList<int>{1, 1}));  // the credits wait for the first box
    QVERIFY(menuShown);
    QVERIFY(fmMenu->isVisible());
    QVERIFY(!tk::Application->Terminated());
  }

  void everyWayOutSaysFarewellOnceThenEndsTheProgram_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Выход") << "exit";
    QTest::newRow("menu's close box") << "close box";
    QTest::newRow("program closed at the menu") << "program close";
    QTest::newRow("program closed during a game") << "program close in game";
    // Alt+F4 and a taskbar's close reach the game window, which stands in for the hidden menu.
    QTest::newRow("game window closed by the window system") << "game window close";
    // Qt 6.4 on Wayland passes the compositor's close on through QWindow::close().
    QTest::newRow("game window closed by the compositor") << "game window QWindow close";
  }
  void everyWayOutSaysFarewellOnceThenEndsTheProgram() {
    QFETCH(QString, way);
    if (way == u"program close in game" || way.startsWith(u"game window")) {
      startGame();
      QVERIFY(fmGame->isVisible() && !fmMenu->isVisible());
    }
    // Each box stays a moment, long enough for further requests to close
    // arrive while the farewell is open; none may add a second one.
    testing::ModalAnswerer answerer(50);
    answerer.onBox = [](const testing::SeenBox&) {
      QTimer::singleShot(0, qApp, [] {
        tk::Application->CloseRequested();
        fmMenu->close();
        testing::closeFromWindowSystem(fmGame);
      });
    };
    if (way == u"exit")
      QTest::mouseClick(&fmMenu->exit, Qt::LeftButton);
    else if (way == u"close box")
      fmMenu->close();
    else if (way == u"game window close")
      testing::closeFromWindowSystem(fmGame);
    else if (way == u"game window QWindow close")
      fmGame->windowHandle()->close();
    else
      tk::Application->CloseRequested();
    QVERIFY(loopEndsByTerminate());
    QCOMPARE(answerer.texts(), QStringList{texts::farewell});
    QCOMPARE(answerer.boxes[0].caption, "Warning");
    QVERIFY(tk::Application->Terminated());
  }
};

QTEST_MAIN(TestMenuAndExit)
#include "tst_menuandexit.moc"
