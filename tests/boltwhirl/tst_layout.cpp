// tst_layout.cpp — the two windows as the program starts them: frames, places, controls and their settings.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "boltfixture.h"
#include "toolkit/colors.h"

using namespace bolttest;

// Compares the windows, as built at program start, with tables of fixed numbers: frames, control
// rectangles, colours, fonts, focus policies and timer intervals. No game is started, so the tests
// read the settings before play can change them. Most rectangles are in the client coordinates of
// their own window, while window places are on the screen. Tests that cover both windows choose
// one by its name in the row.
class TestLayout : public QObject {
  Q_OBJECT
  Program program;

private slots:
  void init() { program.start(); }
  void cleanupTestCase() { program.stop(); }

  void onlyTheMenuIsShownAtStartAndNoGameTimerRuns() {
    QVERIFY(fmMenu->isVisible());
    QVERIFY(!fmGame->isVisible());
    QCOMPARE(tk::Application->MainForm(), fmMenu);
    QVERIFY(!fmGame->prog.Enabled());
    QVERIFY(!fmGame->Time.Enabled());
    QVERIFY(!fmGame->win.Enabled());
  }

  void windowsHaveTheirDesignedFramesAndPlaces_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("toolWindow");
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("menu") << "fmMenu" << QStringLiteral("Болтокрут - игра от ") + studio::webAddress
                          << QPoint(300, 184) << QSize(401, 44) << true << true;
    QTest::newRow("game") << "fmGame" << "Комп - игра от Zorvane!" << QPoint(339, 157) << QSize(383, 477)
                          << false << false;
  }
  void windowsHaveTheirDesignedFramesAndPlaces() {
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QPoint, place);
    QFETCH(QSize, client);
    QFETCH(bool, toolWindow);
    QFETCH(bool, closeBox);
    // The two windows are of different classes, so one side is cast to the common base to give the
    // conditional a single type.
    tk::TForm* form = window == u"fmMenu" ? static_cast<tk::TForm*>(fmMenu) : fmGame;
    // The game window is hidden at start, and its place and size are compared only once the window
    // system has exposed it.
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->windowTitle(), caption);
    QCOMPARE(form->pos(), place);
    QCOMPARE(form->size(), client);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(form->minimumSize(), client);  // fixed size
    QCOMPARE(form->maximumSize(), client);
    QCOMPARE(form->Border() == tk::BorderStyle::bsToolWindow, toolWindow);
    const Qt::WindowFlags flags = form->windowFlags();
    QCOMPARE(bool(flags & Qt::WindowCloseButtonHint), closeBox);
    // Neither window has a minimize or maximize button, so these two checks need no column in the
    // table.
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(bool(flags & Qt::WindowSystemMenuHint), closeBox);  // a close box needs the system menu
    QCOMPARE(form->palette().color(QPalette::Window), tk::clBtnFace);
  }

  void controlsSitWhereDesignedAndNothingCoversThem_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("bounds");
    // The control's name serves as the row's name too, so it has to be unique across both windows.
    const auto row = [](const char* window, const char* name, QRect bounds) {
      QTest::newRow(name) << window << name << bounds;
    };
    row("fmMenu", "new", {8, 8, 113, 25});
    row("fmMenu", "help", {144, 8, 113, 25});
    row("fmMenu", "exit", {280, 8, 113, 25});
    row("fmGame", "bolt1", {8, 16, 15, 15});
    row("fmGame", "bolt2", {32, 24, 15, 15});
    row("fmGame", "bolt3", {120, 24, 15, 15});
    row("fmGame", "bolt4", {216, 32, 15, 15});
    row("fmGame", "bolt5", {360, 16, 15, 15});
    row("fmGame", "bolt6", {216, 128, 15, 15});
    row("fmGame", "bolt7", {328, 120, 15, 15});
    row("fmGame", "bolt8", {8, 232, 15, 15});
    row("fmGame", "bolt9", {32, 224, 15, 15});
    row("fmGame", "bolt10", {120, 216, 15, 15});
    row("fmGame", "bolt11", {152, 240, 15, 15});
    row("fmGame", "bolt12", {360, 232, 15, 15});
    row("fmGame", "bolt13", {8, 408, 15, 15});
    row("fmGame", "bolt14", {360, 408, 15, 15});
    row("fmGame", "progress", {8, 440, 217, 33});
    row("fmGame", "lbTime", {232, 440, 49, 37});
    row("fmGame", "menu", {288, 440, 89, 33});
  }
  void controlsSitWhereDesignedAndNothingCoversThem() {
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QRect, bounds);
    tk::TForm* form = window == u"fmMenu" ? static_cast<tk::TForm*>(fmMenu) : fmGame;
    // Looks the control up by its object name, so renaming the object breaks the row even if the
    // member keeps its name.
    auto* control = form->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), bounds);
    // Asks whether the control would show if its window did, which also works for the game window
    // while that is still hidden.
    QVERIFY(control->isVisibleTo(form));
    // childAt returns the topmost child, so a bolt passes only if it lies above the drawing that
    // fills the same area. Two opposite corners are tried; for bolt1 at 8, 16 and 15 wide and high
    // they are 8, 16 and 22, 30.
    QCOMPARE(form->childAt(bounds.topLeft()), control);
    QCOMPARE(form->childAt(bounds.bottomRight()), control);
  }

  // The picture is 188 by 292 but is drawn at 383 by 433, about 2.04 times as wide and 1.48 times
  // as high, so its proportions are not kept. The drawn rectangle has to equal the whole control,
  // with no margin left. The bolts, in contrast, keep the 15 by 15 size of their pictures.
  void theDrawingFillsTheUpperPartStretched() {
    QCOMPARE(fmGame->font.geometry(), QRect(0, 0, 383, 433));
    QCOMPARE(fmGame->font.Picture().Size(), QSize(188, 292));
    QVERIFY(fmGame->font.Stretch());
    QCOMPARE(fmGame->font.DrawnRect(), QRect(0, 0, 383, 433));
    for (int n = 1; n <= boltCount; ++n) {
      QCOMPARE(fmGame->bolt[n]->Picture().Size(), QSize(15, 15));
      QVERIFY(fmGame->bolt[n]->AutoSize());
    }
  }

  void theStripBelowHoldsAnEmptyBarAZeroAndMenu() {
    const tk::TGauge& bar = fmGame->progress;
    QCOMPARE(bar.Progress(), 0);
    QCOMPARE(bar.MinValue(), 0);
    QCOMPARE(bar.MaxValue(), 100);
    QCOMPARE(bar.ForeColor(), tk::clAqua);
    QCOMPARE(bar.BackColor(), tk::clWhite);
    // The bar shows no percentage text, only its fill.
    QVERIFY(!bar.isTextVisible());

    const tk::TLabel& clock = fmGame->lbTime;
    QCOMPARE(clock.font().pixelSize(), 32);
    QVERIFY(!clock.AutoSize());
    QVERIFY(!clock.Transparent());
    QCOMPARE(clock.palette().color(QPalette::Window), tk::clBtnFace);
    // Four digits at 32 pixels need more than the 49 pixels of the box, which would make a label
    // that sizes itself grow.
    fmGame->lbTime.setCaption("1000");
    QCOMPARE(clock.geometry(), QRect(232, 440, 49, 37));  // a long time is cut off, the box keeps its size

    const tk::TButton& menu = fmGame->menu;
    QCOMPARE(menu.font().pixelSize(), 19);
    QVERIFY(menu.isDefault());
  }

  void menuIsTheOnlyControlThatTakesTheFocus() {
    // Searches the game window at every depth, so a focusable widget nested inside a control would
    // be found too.
    QList<QWidget*> focusable;
    for (QWidget* w : fmGame->findChildren<QWidget*>())
      if (w->focusPolicy() != Qt::NoFocus)
        focusable << w;
    // Comparing whole lists fails both when another control takes the focus and when МЕНЮ stops
    // taking it.
    QCOMPARE(focusable, QList<QWidget*>{&fmGame->menu});
    // Only direct children are checked here, and those that are windows themselves are passed
    // over, since they are not controls of the menu.
    for (QWidget* w : fmMenu->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!w->isWindow())
        QCOMPARE(w->focusPolicy(), Qt::NoFocus);
  }

  void theTimersKeepTheirDesignedIntervals() {
    // In milliseconds: prog ticks four times a second, Time once and win forty times.
    QCOMPARE(fmGame->prog.Interval(), 250);
    QCOMPARE(fmGame->Time.Interval(), 1000);
    QCOMPARE(fmGame->win.Interval(), 25);
  }

  // The seconds counter ticks on its planned times; the other two count each period from their last tick.
  void onlyTheSecondsCounterKeepsTime() {
    QVERIFY(fmGame->Time.KeepsTime());
    QVERIFY(!fmGame->prog.KeepsTime());
    QVERIFY(!fmGame->win.KeepsTime());
  }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
