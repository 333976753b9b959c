// tst_unscrewing.cpp — picking bolts with the mouse, filling the bar with the wheel, and the tick that hides them.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QStyleHints>
#include <QTest>

#include "boltfixture.h"
#include "support/input.h"

using namespace bolttest;

// Follows a bolt from the pick to its disappearance, checking the bar, the marks and the lock
// after the steps. A click marks a bolt, sets the bar to 5 and turns the lock on; a wheel-down
// adds 5 up to 100 and turns the lock off; a tick at 100 hides the marked bolts, clears the marks
// and empties the bar. Marks outlive the lock, which is how several bolts gather for one tick.
// Some tests set the lock or the bar by hand to reach a state that clicks and turns alone do not
// give.
class TestUnscrewing : public QObject {
  Q_OBJECT
  Program program;

  // isHidden reports the bolt's own state, whereas isVisible would also be false whenever the
  // window is not shown.
  static bool shown(int n) { return !fmGame->bolt[n]->isHidden(); }

private slots:
  void init() {
    program.start();
    // The window is shown without its timers: each tick here is called by hand.
    fmGame->Show();
    QVERIFY(QTest::qWaitForWindowExposed(fmGame));
  }
  void cleanupTestCase() { program.stop(); }

  // The lock is off here, but it is also off after the first notch of a real pick, when further
  // notches still fill the bar. What stops the wheel is therefore the lack of a pick, not the
  // lock.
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
    // Sets the bar directly, with no bolt marked, so the marks checked below come from this click
    // alone.
    fmGame->progress.setProgress(before);
    clickBolt(7);
    QCOMPARE(bar(), 5);
    QCOMPARE(marked(), QList<int>{7});
    QCOMPARE(pickLocked, true);
  }

  // The square is 15 by 15, so its corners run from 0 to 14. The white corners of the picture
  // belong to the bolt as much as its head does.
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
    // Four notches take the bar from 5 to 25, so a second pick, which would set it back to 5,
    // cannot go unnoticed.
    wheelDown(4);
    // The first notch has cleared the lock, and without it the next click would count as a new
    // pick.
    pickLocked = true;  // locked over a bar that is not 5, as a pick carried over from a game leaves it
    clickBolt(second);
    QCOMPARE(bar(), 25);
    QCOMPARE(marked(), QList<int>{3});
  }

  void nineteenWheelDownsFillTheBarAndATwentiethStillClearsTheLock() {
    clickBolt(1);
    // 5 + 18 * 5 = 95, one notch short of full; the nineteenth reaches 100.
    wheelDown(18);
    QCOMPARE(bar(), 95);
    wheelDown();
    QCOMPARE(bar(), 100);
    QCOMPARE(pickLocked, false);
    pickLocked = true;  // the bar cannot be full with the lock on otherwise
    // The bar stays capped at 100, yet the notch still has to clear the lock, so a full bar must
    // not make the wheel handler skip that step.
    wheelDown();
    QCOMPARE(bar(), 100);
    QCOMPARE(pickLocked, false);
  }

  void aTickBelowAFullBarChangesNothing_data() {
    // The rows are named by the bar's value: 0, 9 and 18 notches from 5 give 5, 50 and 95.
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
    // The last notch turned the lock off, so it is turned on again to show that the tick does not
    // touch it.
    pickLocked = true;
    fmGame->progTimer();
    QVERIFY(!shown(9));
    QCOMPARE(marked(), QList<int>{});
    // The tick empties the bar to 0; 5 is where a pick starts it.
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
    // The notch after each click clears the lock; without it only the first bolt would be marked
    // and the later clicks ignored.
    for (int n : picks) {
      clickBolt(n);
      wheelDown();
    }
    // The marks are compared as a list in order, so each row names its bolts in rising number.
    QCOMPARE(marked(), picks);
    QCOMPARE(bar(), 10);  // the last pick restarted the bar; one notch since
    // 10 + 17 * 5 = 95, so the first tick must do nothing; one more notch makes 100 and the second
    // tick hides the bolts.
    wheelDown(17);
    fmGame->progTimer();
    QCOMPARE(bar(), 95);
    wheelDown();
    fmGame->progTimer();
    // Goes through all the bolts, so one that vanished without being picked fails the test as
    // well.
    for (int n = 1; n <= 14; ++n)
      QCOMPARE(shown(n), !picks.contains(n));
    QCOMPARE(marked(), QList<int>{});
    QCOMPARE(bar(), 0);
    QCOMPARE(pickLocked, false);
  }

  void clickingTheMarkedBoltAgainLosesTheProgress() {
    clickBolt(4);
    wheelDown(10);
    // Ten notches had brought the bar to 55; the lock is off, so the same bolt can be picked again
    // and the bar drops to 5.
    clickBolt(4);
    QCOMPARE(bar(), 5);
    QCOMPARE(pickLocked, true);
    QCOMPARE(marked(), QList<int>{4});
  }

  void aPickWhileTheBarIsFullPutsTheTickOff() {
    clickBolt(2);
    wheelDown(19);
    // The second pick comes before the tick and lowers the bar from 100 to 5. The tick then finds
    // nothing to do, but bolt 2 keeps its mark, so the next full bar hides both bolts.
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

  // A pick is a press and a release on the same bolt, whatever came before and however fast: the
  // window system sends the release to where the press went, and makes the second press soon after
  // a first one, close by, a double-click. Each step is "press", "move" or "release" at a place,
  // 1 ms after the one before, or "pause", as long as a double-click may take and more.
  void aPickIsAPressAndAReleaseOnTheSameBolt_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("picked");
    // Splits the script at each comma and space into single steps, so place names must not contain
    // that pair.
    const auto row = [](const char* name, const char* steps, bool picked) {
      QTest::newRow(name) << QString::fromLatin1(steps).split(QLatin1String(", ")) << picked;
    };
    row("a click", "press bolt7, release bolt7", true);
    row("out and back in while held", "press bolt7, move drawing, move bolt7, release bolt7", true);
    row("on a bolt, released on the drawing", "press bolt7, move drawing, release drawing", false);
    row("on the drawing, released on a bolt", "press drawing, move bolt7, release bolt7", false);
    row("on a bolt, released on another", "press bolt7, move bolt6, release bolt6", false);
    row("out, then in at once",
        "press bolt7, move drawing, release drawing, press drawing, move bolt7, release bolt7", false);
    row("out, then in after a pause",
        "press bolt7, move drawing, release drawing, pause, press drawing, move bolt7, release bolt7", false);
    // The release and the press on the bolt follow each other, but they belong to two different
    // gestures and must not be paired into a pick.
    row("in, then out at once",
        "press drawing, move bolt7, release bolt7, press bolt7, move drawing, release drawing", false);
    // The first click makes the pick and the second falls under the lock, so the result is the
    // same as for one click.
    row("a double-click", "press bolt7, release bolt7, press bolt7, release bolt7", true);
    // The two presses are 3 pixels apart, near enough for a double-click. The second one lands on
    // the bolt and has to count as an ordinary press there.
    row("beside it, then a double-click's press on it",
        "press beside, release beside, move bolt7 edge, press bolt7 edge, release bolt7 edge", true);
    row("beside it, then a double-click's press on it released beside",
        "press beside, release beside, move bolt7 edge, press bolt7 edge, move beside, release beside", false);
    row("a double-click beside it, its second press moved onto it",
        "press beside, release beside, press beside, move bolt7 edge, release bolt7 edge", false);
  }
  void aPickIsAPressAndAReleaseOnTheSameBolt() {
    QFETCH(QStringList, steps);
    QFETCH(bool, picked);
    // Places are worked out from the bolt's actual position, so the scripts still hold if the bolt
    // moves.
    const QPoint bolt7 = fmGame->bolt[7]->geometry().topLeft();
    const QHash<QString, QPoint> places = {
        {QStringLiteral("bolt7"), bolt7 + QPoint(7, 7)},
        {QStringLiteral("bolt7 edge"), bolt7 + QPoint(0, 7)},
        {QStringLiteral("beside"), bolt7 + QPoint(-3, 7)},  // the drawing, within a double-click's reach
        {QStringLiteral("bolt6"), fmGame->bolt[6]->geometry().topLeft() + QPoint(7, 7)},
        {QStringLiteral("drawing"), kOnDrawing},
    };
    // Makes sure the spot 3 pixels left of the bolt is the drawing; otherwise the rows that use it
    // would test another control.
    QCOMPARE(fmGame->childAt(places[QStringLiteral("beside")]), &fmGame->font);
    for (const QString& step : steps) {
      if (step == QLatin1String("pause")) {
        // Goes 100 ms past the double-click interval, so the next press starts a new click.
        testing::pointerPause(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        continue;
      }
      // Only the first space divides the step: "press bolt7 edge" is the action "press" at the
      // place "bolt7 edge".
      const qsizetype space = step.indexOf(QLatin1Char(' '));
      const QString action = step.left(space);
      // The point -1, -1 stands for an unknown place, so a misspelt name fails with the step's
      // text instead of sending the pointer somewhere.
      const QPoint at = places.value(step.mid(space + 1), QPoint(-1, -1));
      QVERIFY2(at != QPoint(-1, -1), qPrintable(step));
      // The event goes to the window and not to a bolt, which leaves it to Qt to find the
      // receiving widget, as with a real mouse.
      testing::pointerEvent(fmGame->windowHandle(),
                            action == QLatin1String("press")     ? QEvent::MouseButtonPress
                            : action == QLatin1String("release") ? QEvent::MouseButtonRelease
                                                                 : QEvent::MouseMove,
                            at);
    }
    // A pick leaves all three traces, 5, bolt 7 and the lock; any other script must leave none of
    // them.
    QCOMPARE(bar(), picked ? 5 : 0);
    QCOMPARE(marked(), picked ? QList<int>{7} : QList<int>{});
    QCOMPARE(pickLocked, picked);
  }

  // The drawing lies under the bolts and receives the clicks that miss them, so it must leave the
  // bar, marks and lock alone.
  void aClickOnTheDrawingDoesNothing() {
    clickAt(kOnDrawing);
    QCOMPARE(bar(), 0);
    QCOMPARE(marked(), QList<int>{});
    QCOMPARE(pickLocked, false);
  }
};

QTEST_MAIN(TestUnscrewing)
#include "tst_unscrewing.moc"
