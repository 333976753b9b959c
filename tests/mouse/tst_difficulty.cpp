// tst_difficulty.cpp — Arrowlark's difficulty window, and the score reset on every return from it.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QStyleOptionSlider>
#include <QTest>
#include <algorithm>
#include <memory>

#include "fixture.h"
#include "support/modal.h"

namespace {

// Drives the difficulty window as a user would and checks its layout, its painted slider, the
// timer interval it sets and the resets of the score. Tests share the globals fmMain, sl and
// score; a new Game before each test puts them back to their start. A test usually calls
// openDifficulty, moves the slider, leaves by OK, the close box or a change of active window, then
// reads the timer or the score. Activation arrives through the event loop, so it must be waited
// for before its effects are checked.
bool mainIsActive() { return QApplication::activeWindow() == fmMain; }

// Opens the difficulty window as СЛОЖНОСТЬ does and waits until it has the focus.
bool openDifficulty() {
  // The click is delivered straight to Button1, so the main window need not be active first; some
  // tests reopen the window right after an OK without waiting.
  QTest::mouseClick(&fmMain->Button1, Qt::LeftButton);
  // Not QTest::qWaitForWindowActive: an owned window counts as active there
  // while its owner is.
  return QTest::qWaitFor([] { return sl->isActiveWindow(); });
}

// Where the style puts the slider's thumb when it stands at `position`.
QRect thumbRect(int position) {
  const tk::TTrackBar& slo = sl->slo;
  QStyleOptionSlider opt;
  // Takes over the slider's rectangle, state and palette; the fields the style needs for the thumb
  // are filled in by hand below.
  opt.initFrom(&slo);
  opt.orientation = Qt::Horizontal;
  opt.minimum = slo.minimum();
  opt.maximum = slo.maximum();
  // The position asked for replaces the slider's own, so a rectangle can be had for any position
  // without moving the slider.
  opt.sliderPosition = opt.sliderValue = position;
  opt.tickPosition = slo.tickPosition();
  opt.tickInterval = slo.tickInterval();
  opt.subControls = QStyle::SC_SliderHandle;
  return slo.style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, &slo);
}

// Asks for activation, then runs the event loop until it has happened. Gives false on a timeout,
// so callers wrap it in QVERIFY.
bool activate(QWidget* window) {
  window->activateWindow();
  return QTest::qWaitFor([window] { return window->isActiveWindow(); });
}

}  // namespace

// One TApplication serves the whole class, but the windows are rebuilt for each test and data row.
// Slider position, focus history and timer interval therefore never carry over from one test to
// the next.
class DifficultyTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tk::TApplication> app_;
  // Declared after app_, so it is destroyed first: Game's destructor still calls tk::Application.
  std::unique_ptr<mousetest::Game> game_;

private slots:
  void initTestCase() { app_ = std::make_unique<tk::TApplication>(); }
  void init() { game_ = std::make_unique<mousetest::Game>(); }
  void cleanup() { game_.reset(); }

  void theWindowIsBuiltHiddenAsDesigned() {
    QVERIFY(!sl->Visible());
    QCOMPARE(sl->parentWidget(), static_cast<QWidget*>(fmMain));
    QVERIFY(openDifficulty());
    QCOMPARE(sl->Caption(), QStringLiteral("Сложность"));
    QCOMPARE(sl->pos(), QPoint(445, 184));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(sl->minimumSize(), QSize(153, 103));
    QCOMPARE(sl->maximumSize(), QSize(153, 103));
    QCOMPARE(sl->Border(), tk::BorderStyle::bsToolWindow);
    QCOMPARE(sl->slo.geometry(), QRect(0, 16, 150, 45));
    QCOMPARE(sl->slo.minimum(), 0);
    QCOMPARE(sl->slo.Max(), 4);
    QCOMPARE(sl->slo.Position(), 2);
    QCOMPARE(sl->slo.pageStep(), 2);
    QCOMPARE(sl->slo.tickPosition(), QSlider::TicksBelow);
    QCOMPARE(sl->BitBtn1.geometry(), QRect(40, 72, 75, 25));
    QCOMPARE(sl->BitBtn1.Caption(), QStringLiteral("OK"));
    QVERIFY(!sl->BitBtn1.icon().isNull());
    QCOMPARE(sl->BitBtn1.iconSize(), QSize(18, 18));
    QCOMPARE(sl->Label1.Caption(), QStringLiteral("СЛОЖНОСТЬ:"));
    QCOMPARE(sl->Label2.Caption(), QStringLiteral("легко"));
    QCOMPARE(sl->Label3.Caption(), QStringLiteral("сложно"));
    QCOMPARE(sl->Label1.pos(), QPoint(40, 0));
    QCOMPARE(sl->Label2.pos(), QPoint(0, 56));
    QCOMPARE(sl->Label3.pos(), QPoint(112, 56));
    // The slider and the button lie above the labels.
    QCOMPARE(sl->childAt(20, 58), static_cast<QWidget*>(&sl->slo));
    QCOMPARE(fmMain->Tim.Interval(), 500);  // until the first OK
  }

  void theSlidersThumbIsTwentyPixelsLong() {
    QVERIFY(openDifficulty());
    const QRect thumb = thumbRect(sl->slo.Position());
    QCOMPARE(thumb.height(), 20);
    // What is drawn: the rows that change where the thumb stands when it moves away.
    const QImage here = sl->slo.grab().toImage();
    // With the thumb gone to the left end, whatever is the same in both pictures, such as the tick
    // marks, drops out of the comparison.
    sl->slo.setPosition(0);
    const QImage away = sl->slo.grab().toImage();
    sl->slo.setPosition(2);
    // Stays -1 if no row differs; the height then comes out as -1 - -1 + 1 = 1 and the check for
    // 20 fails.
    int top = -1, bottom = -1;
    for (int y = 0; y < here.height(); ++y)
      for (int x = thumb.left(); x <= thumb.right(); ++x)
        if (here.pixel(x, y) != away.pixel(x, y)) {
          if (top < 0)
            top = y;
          bottom = y;
        }
    // Both rows are inclusive, hence the + 1: a thumb drawn from row 5 to row 24 is 20 rows long.
    QCOMPARE(bottom - top + 1, 20);
  }

  void theTicksAreShortMarksUnderTheThumbsPointAtEveryPosition() {
    QVERIFY(openDifficulty());
    // The background colour; a pixel that differs from it counts as drawn.
    const QRgb face = sl->slo.palette().color(QPalette::Window).rgb();
    // The thumb's point at each position: the one drawn pixel of its lowest row. The
    // outermost rows and columns hold the focus frame.
    QList<QPoint> expected;
    int tipRow = -1;
    for (int position = 0; position <= sl->slo.Max(); ++position) {
      sl->slo.setPosition(position);
      const QImage img = sl->slo.grab().toImage();
      const QRect thumb = thumbRect(position);
      QList<int> tip;
      // Clamped to columns 1 to width - 2, because at the end positions the thumb could reach into
      // the focus frame.
      for (int x = std::max(thumb.left(), 1); x <= std::min(thumb.right(), img.width() - 2); ++x)
        if (img.pixel(x, thumb.bottom()) != face)
          tip << x;
      QCOMPARE(tip.size(), 1);
      tipRow = thumb.bottom();
      // Leaves the row right under the point blank and expects the next three. With the point in
      // row 25 the mark fills rows 27 to 29. Positions 0 to 4 give 15 expected pixels.
      for (int y = tipRow + 2; y <= tipRow + 4; ++y)
        expected << QPoint(tip[0], y);
    }
    sl->slo.setPosition(2);
    // Below the point nothing is drawn but the marks: one blank row, then 3 pixels each.
    const QImage img = sl->slo.grab().toImage();
    QList<QPoint> drawn;
    // Starts at the row that must be blank, so a mark touching the point fails too, and stops
    // before the last row, which holds the focus frame.
    for (int y = tipRow + 1; y < img.height() - 1; ++y)
      for (int x = 1; x < img.width() - 1; ++x)
        if (img.pixel(x, y) != face)
          drawn << QPoint(x, y);
    // The expected pixels were gathered mark by mark, the drawn ones row by row. Sorting both by
    // column and then row lets the lists be compared directly.
    const auto byColumn = [](QPoint a, QPoint b) { return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y()); };
    std::sort(expected.begin(), expected.end(), byColumn);
    std::sort(drawn.begin(), drawn.end(), byColumn);
    QCOMPARE(drawn, expected);
    QCOMPARE(img.pixel(expected[0]), sl->slo.palette().color(QPalette::WindowText).rgb());
  }

  // The interval falls by 500 ms a step from 2000, except at the hard end, where the same step
  // would give 0 and the value is 100.
  void okSetsTheIntervalOfTheSlidersPosition_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("interval");
    QTest::newRow("easy end") << 0 << 2000;
    QTest::newRow("1") << 1 << 1500;
    QTest::newRow("middle, as at start") << 2 << 1000;
    QTest::newRow("3") << 3 << 500;
    QTest::newRow("hard end") << 4 << 100;
  }

  void okSetsTheIntervalOfTheSlidersPosition() {
    QFETCH(int, position);
    QFETCH(int, interval);
    QVERIFY(openDifficulty());
    sl->slo.setPosition(position);
    QTest::mouseClick(&sl->BitBtn1, Qt::LeftButton);
    QCOMPARE(fmMain->Tim.Interval(), interval);
    // No round was running, and OK must not start one: it changes the interval alone.
    QVERIFY(!fmMain->Tim.Enabled());
    QVERIFY(!sl->Visible());
    QTRY_VERIFY(mainIsActive());
  }

  // Opening the window stops a round, so the round is started afterwards from the main window,
  // with the difficulty window still open behind it.
  void okRestartsTheRunningRoundsPeriodAndTheRoundGoesOn() {
    QVERIFY(openDifficulty());
    QVERIFY(activate(fmMain));
    fmMain->Tim.setInterval(60000);
    QTest::mouseClick(&fmMain->start, Qt::LeftButton);
    QVERIFY(activate(sl));
    sl->slo.setPosition(4);
    // Set after the last change of window before OK, so the 0 checked below comes from the return
    // that OK causes.
    score = 30;
    QTest::mouseClick(&sl->BitBtn1, Qt::LeftButton);
    QTRY_VERIFY(mainIsActive());
    QCOMPARE(score, 0);
    QVERIFY(fmMain->Tim.Enabled());
    // A 60 s period still running would give no tick here.
    QTRY_COMPARE_WITH_TIMEOUT(fmMain->scores.Caption(), QStringLiteral("0"), 3000);
  }

  void enterPressesOkAndEscapeDoesNothing() {
    QVERIFY(openDifficulty());
    QTest::keyClick(sl, Qt::Key_Escape);
    QVERIFY(sl->Visible());
    QCOMPARE(fmMain->Tim.Interval(), 500);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&sl->slo));
    // Sent to the slider, which has the focus, not to the button: Enter must reach OK from there.
    // The slider stands at 2, hence 1000 ms below.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!sl->Visible());
    QCOMPARE(fmMain->Tim.Interval(), 1000);
  }

  void theCloseBoxOnlyHidesAndTheSliderStaysWhereLeft() {
    QVERIFY(openDifficulty());
    sl->slo.setPosition(4);
    sl->close();
    QVERIFY(!sl->Visible());
    // Position 4 would mean 100 ms; the starting 500 shows that closing does not apply the slider.
    QCOMPARE(fmMain->Tim.Interval(), 500);
    QVERIFY(openDifficulty());
    QCOMPARE(sl->slo.Position(), 4);
  }

  void theFocusReturnsToTheControlThatLastHadIt() {
    QVERIFY(openDifficulty());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&sl->slo));
    QTest::mouseClick(&sl->BitBtn1, Qt::LeftButton);
    QVERIFY(openDifficulty());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&sl->BitBtn1));
    // Moves the focus off the button, so the last reopening tells "the control that last had it"
    // from "always the button".
    QTest::keyClick(&sl->BitBtn1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&sl->slo));
    sl->close();
    QVERIFY(openDifficulty());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&sl->slo));
  }

  void arrowKeysInTheDifficultyWindowAreNeverScored() {
    QVERIFY(openDifficulty());
    score = 20;
    // 3 is right, the same way as the key sent below, so the key would match the lit arrow if it
    // reached the game.
    direction = 3;
    QTest::keyClick(&sl->slo, Qt::Key_Right);
    QCOMPARE(sl->slo.Position(), 3);
    sl->BitBtn1.setFocus();
    // On the button an arrow key moves the focus instead, here back to the slider.
    QTest::keyClick(&sl->BitBtn1, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&sl->slo));
    QCOMPARE(score, 20);
    QVERIFY(fmMain->imgMouse.Picture().Empty());
  }

  void everyReturnFromTheDifficultyWindowResetsTheScore_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("OK") << "ok";
    QTest::newRow("close box") << "close";
    QTest::newRow("click into the main window") << "main";
    QTest::newRow("back from another program into the main window") << "elsewhere";
  }

  void everyReturnFromTheDifficultyWindowResetsTheScore() {
    QFETCH(QString, how);
    // A separate top-level window that plays the other program; it is shown only in the row that
    // needs it.
    QWidget otherProgram;
    QVERIFY(openDifficulty());
    // Must follow openDifficulty, since the click on СЛОЖНОСТЬ itself sets the score to 0.
    score = 33;
    if (how == u"ok") {
      QTest::mouseClick(&sl->BitBtn1, Qt::LeftButton);
    } else if (how == u"close") {
      sl->close();
    } else {
      // Both remaining rows end by activating the main window while the difficulty window is still
      // visible; this one passes through the other window first.
      if (how == u"elsewhere") {
        otherProgram.show();
        QVERIFY(activate(&otherProgram));
      }
      fmMain->activateWindow();
    }
    QTRY_VERIFY(mainIsActive());
    QCOMPARE(score, 0);
  }

  void messageBoxesAndOtherProgramsLeaveTheScoreAlone_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("help boxes") << "help";
    QTest::newRow("error box") << "error";
    QTest::newRow("another program and back") << "elsewhere";
    QTest::newRow("difficulty window open behind") << "behind";
  }

  void messageBoxesAndOtherProgramsLeaveTheScoreAlone() {
    QFETCH(QString, how);
    QWidget otherProgram;
    if (how == u"behind") {
      QVERIFY(openDifficulty());
      // This return resets the score, which is why 33 is set only after it. The click that follows
      // happens with the main window already active and must not count as another return.
      QVERIFY(activate(fmMain));
      QTest::mouseClick(&fmMain->fon, Qt::LeftButton);  // a click inside the active main window
    }
    score = 33;
    if (how == u"help") {
      testing::answerBoxes([] { QTest::mouseClick(&fmMain->about, Qt::LeftButton); });
    } else if (how == u"error") {
      // Takes away the fixture's recorder, so the error opens a real box that answerBoxes can
      // close.
      tk::Application->OnException = nullptr;
      game_->remove(mousetest::kPlain[0]);
      const auto boxes = testing::answerBoxes([] { QTest::keyClick(fmMain, Qt::Key_Up); });
      QCOMPARE(boxes.size(), 1);
    } else if (how == u"elsewhere") {
      otherProgram.show();
      QVERIFY(activate(&otherProgram));
    }
    // The window system hands the focus back to the main window.
    QVERIFY(activate(fmMain));
    // Lets the event loop run a little longer, so that a reset arriving late would still be
    // caught.
    QTest::qWait(20);
    QCOMPARE(score, 33);
  }

  void difficultyWhileTheWindowIsOpenBehindBringsItBack() {
    QVERIFY(openDifficulty());
    QVERIFY(activate(fmMain));
    fmMain->startClick();
    // Returning to the main window has already cleared the score, so a nonzero value is needed to
    // see the second click on СЛОЖНОСТЬ clear it.
    score = 12;
    QVERIFY(openDifficulty());
    QVERIFY(!fmMain->Tim.Enabled());
    QCOMPARE(score, 0);
  }
};

// The macro creates the QApplication before the test object, so initTestCase can build the
// TApplication on top of it.
QTEST_MAIN(DifficultyTest)
#include "tst_difficulty.moc"
