// tst_rounds.cpp — Arrowlark's round engine: ticks, arrow keys, the win, and arrow files that fail to load.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <limits>
#include <memory>

#include "common/studio.h"
#include "fixture.h"
#include "support/modal.h"
#include "support/paints.h"
#include "support/systemtext.h"

using mousetest::arrowBox;
using mousetest::kBuiltIn;
using mousetest::kHighlighted;
using mousetest::kPlain;
using mousetest::shows;

namespace {

// Plays rounds of the arrow game without a player: tests set the globals score and direction, send
// keys or run a tick, then read back captions, pictures and timer state. A tick chooses the new
// direction, and a key is judged against that direction, so most tests fix direction first. One
// application object serves the whole run, while init builds a new game fixture for each test and
// cleanup drops it. Errors are collected in game_->errors, except where a test clears OnException
// to get real message boxes, which ModalAnswerer then answers and records. The helpers at the top
// build the expected texts and the damaged files.
QString winText(int points) {
  return QStringLiteral("Поздравляем! Вы выйграли! Вы набрали не просто 100, а ") + QString::number(points) +
         QStringLiteral(" очков! Заходите на ") + studio::webAddress +
         QStringLiteral(" и качайте другие интересные игры! И помните: Бодрозвон!");
}

// Indexed by direction, like kPlain, kHighlighted and arrowBox: 0 up, 1 left, 2 down, 3 right. A
// change of order here must be made in all of them.
const int kArrowKey[4] = {Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right};

// Unlike QTest::keyClick, this can mark the press as an auto-repeat. sendEvent delivers at once,
// so score and picture can be checked as soon as it returns.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
  QApplication::sendEvent(fmMain, &event);
}

// A tick run through the handler boundary, as the timer runs it.
void tick() {
  // Tests that break a file need this wrapper, so that the load error ends up in the error handler
  // instead of leaving the test function.
  tk::guarded([] { fmMain->TimTimer(); });
}

// Counts message boxes of whatever kind that are on screen now; a closed box that still exists as
// a widget is not counted.
int visibleErrorBoxes() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMessageBox*>(w) && w->isVisible())
      ++n;
  return n;
}

// A copy of a real arrow file whose header reads well but whose first
// component asks for a quantisation table that is never defined: it fails
// only when it is decoded for drawing.
QByteArray failsWhenDrawn(const QByteArray& jpeg) {
  QByteArray bytes = jpeg;
  // The length is given because these are raw bytes, not text. Offsets count from the marker's
  // first byte: with the marker at 158, the byte changed is 170.
  const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
  if (sof >= 0)
    bytes[sof + 12] = 3;  // marker 2, length 2, precision 1, size 4, count 1, id 1, sampling 1
  // Without the marker the copy goes back unchanged, and a test relying on it would then see no
  // drawing error.
  return bytes;
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the test of the same name.
class RoundsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tk::TApplication> app_;
  // Declared after app_, so it is destroyed first and no game outlives its application.
  std::unique_ptr<mousetest::Game> game_;

  // Breaks an arrow file one of the ways outside files come broken; returns
  // the error text expected for it (a pattern for decoder errors).
  QString breakFile(const QString& name, const QString& how) {
    // Built from the current folder, where the game looks for its arrow files, so the expected
    // text carries the full path.
    const QString missing =
        QStringLiteral("Cannot open file \"%1\". ").arg(testing::fullPath(QDir::currentPath(), name));
    // For "missing" this is the whole damage; for "folder" it frees the name, since mkdir fails
    // while a file holds it.
    game_->remove(name);
    if (how == u"missing")
      return missing + testing::noSuchFileReason() + u'.';
    if (how == u"folder") {
      QDir().mkdir(name);
      return missing + QStringLiteral("Is a directory.");
    }
    // These three can be opened but not decoded, so they share the pattern returned below. The
    // truncated one starts like a real JPEG and stops after ten bytes.
    if (how == u"empty")
      game_->write(name, {});
    else if (how == u"garbage")
      game_->write(name, "this is not a picture at all");
    else if (how == u"truncated")
      game_->write(name, QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10));
    return QStringLiteral("^JPEG error #\\d+\\.$");
  }

  static bool matches(const QString& text, const QString& expected) {
    // A leading ^ marks a pattern. Other texts are compared whole, so dots and backslashes in a
    // path need no escaping.
    return expected.startsWith(u'^') ? QRegularExpression(expected).match(text).hasMatch() : text == expected;
  }

private slots:
  void initTestCase() { app_ = std::make_unique<tk::TApplication>(); }
  void init() { game_ = std::make_unique<mousetest::Game>(); }
  // Also runs after a failed test. Resetting here destroys the old game before init builds the
  // next; assignment alone would build the new one while the old one still lived.
  void cleanup() { game_.reset(); }

  // The root folder's path already ends in a separator, so joining a file name to it must not add
  // a second one: on Linux the text names /str_up1.jpg, not //str_up1.jpg.
  void theErrorTextNamesTheFileWithOneSeparatorInTheRootFolder() {
    // With such a file present the key would load it, and there would be no error to compare.
    if (QFileInfo::exists(QStringLiteral("/str_up1.jpg")))
      QSKIP("the root folder holds an arrow file");
    QVERIFY(QDir::setCurrent(QStringLiteral("/")));
    // "/" on Linux, the current drive's root ("C:\\") on Windows.
    const QString root = QDir::toNativeSeparators(QDir::currentPath());
    QVERIFY(root.endsWith(QDir::separator()));
    QTest::keyClick(fmMain, Qt::Key_Up);  // loads the plain up arrow into the middle box
    QCOMPARE(game_->errors, QStringList{QStringLiteral("Cannot open file \"%1str_up1.jpg\". %2.")
                                            .arg(root, testing::noSuchFileReason())});
  }

  void aTickHighlightsTheDrawnArrowAndShowsTheScore() {
    // Below 100, so no tick in the loop can open the win box.
    score = 42;
    bool seen[4] = {};
    // The tick picks the direction itself, so the loop goes on until all four have come up, and
    // gives up after 400 ticks.
    for (int i = 0; i < 400 && !(seen[0] && seen[1] && seen[2] && seen[3]); ++i) {
      fmMain->TimTimer();
      QVERIFY(direction >= 0 && direction < 4);
      seen[direction] = true;
      // Looks at all four boxes after each tick, which also proves that the arrow lit before went
      // back to its plain picture.
      for (int d = 0; d < 4; ++d)
        QVERIFY2(shows(*arrowBox(d), d == direction ? kHighlighted[d] : kPlain[d]), qPrintable(kPlain[d]));
    }
    QVERIFY(seen[0] && seen[1] && seen[2] && seen[3]);
    QCOMPARE(fmMain->scores.Caption(), QStringLiteral("42"));
    QVERIFY(game_->errors.isEmpty());
  }

  // 99 and 100 sit on either side of the limit, 103 shows that the score need not hit it exactly,
  // and -6 that a negative score is displayed as it is.
  void aTickDeclaresTheWinAtOneHundredOrMore_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("wins");
    QTest::newRow("exactly 100") << 100 << true;
    QTest::newRow("103") << 103 << true;
    QTest::newRow("99") << 99 << false;
    QTest::newRow("minus six") << -6 << false;
  }

  void aTickDeclaresTheWinAtOneHundredOrMore() {
    QFETCH(int, points);
    QFETCH(bool, wins);
    // A minute is far longer than the test, so the only tick is the one called by hand below.
    fmMain->Tim.setInterval(60000);
    fmMain->startClick();
    score = points;
    // Both start at values the checks below reject, so a box that never ran the callback cannot
    // pass.
    int scoreWhileOpen = 0;
    bool timerWhileOpen = true;
    testing::ModalAnswerer answerer;
    answerer.onBox = [&](const testing::SeenBox&) {
      scoreWhileOpen = score;
      timerWhileOpen = fmMain->Tim.Enabled();
    };
    fmMain->TimTimer();
    // The caption is written before the win is handled, so it keeps the points although score goes
    // back to 0.
    QCOMPARE(fmMain->scores.Caption(), QString::number(points));
    QVERIFY(shows(*arrowBox(direction), kHighlighted[direction]));
    if (!wins) {
      QVERIFY(answerer.boxes.isEmpty());
      QCOMPARE(score, points);
      QVERIFY(fmMain->Tim.Enabled());
      return;
    }
    QCOMPARE(answerer.boxes.size(), 1);
    QCOMPARE(answerer.boxes[0].caption, QStringLiteral("Information"));
    QCOMPARE(answerer.boxes[0].text, winText(points));
    // The score is cleared only after the box closes: in the 103 row it reads 103 while the box is
    // open and 0 afterwards.
    QCOMPARE(scoreWhileOpen, points);
    QVERIFY(!timerWhileOpen);  // stopped before the box, so no tick runs under it
    QCOMPARE(score, 0);
    QVERIFY(!fmMain->Tim.Enabled());
    QVERIFY(fmMain->start.Enabled());
    QVERIFY(!fmMain->stop.Enabled());
  }

  // The win is tested at a tick, not at a key press: 95 + 5 gives 100, the wrong key takes 2, and
  // the tick sees 98.
  void aHitToOneHundredTakenBackByAMissIsNoWin() {
    fmMain->startClick();
    fmMain->Tim.setInterval(60000);
    score = 95;
    direction = 0;
    press(Qt::Key_Up);
    QCOMPARE(score, 100);
    press(Qt::Key_Down);
    testing::ModalAnswerer answerer;
    fmMain->TimTimer();
    QVERIFY(answerer.boxes.isEmpty());
    QCOMPARE(fmMain->scores.Caption(), QStringLiteral("98"));
    QVERIFY(fmMain->Tim.Enabled());
  }

  // A right arrow gives 5 points and a wrong one takes 2, whatever modifiers are held. An empty
  // last column marks a key that is no arrow: it changes neither score nor picture.
  void anArrowKeyScoresAgainstTheLastTicksDirection_data() {
    QTest::addColumn<int>("highlighted");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Up on up") << 0 << int(Qt::Key_Up) << 0 << 5 << kPlain[0];
    QTest::newRow("Left on left") << 1 << int(Qt::Key_Left) << 0 << 5 << kPlain[1];
    QTest::newRow("Down on down") << 2 << int(Qt::Key_Down) << 0 << 5 << kPlain[2];
    QTest::newRow("Right on right") << 3 << int(Qt::Key_Right) << 0 << 5 << kPlain[3];
    QTest::newRow("Left on up") << 0 << int(Qt::Key_Left) << 0 << -2 << kPlain[1];
    QTest::newRow("Down on up") << 0 << int(Qt::Key_Down) << 0 << -2 << kPlain[2];
    QTest::newRow("Right on up") << 0 << int(Qt::Key_Right) << 0 << -2 << kPlain[3];
    QTest::newRow("Up on right") << 3 << int(Qt::Key_Up) << 0 << -2 << kPlain[0];
    QTest::newRow("Shift+Right on right") << 3 << int(Qt::Key_Right) << int(Qt::ShiftModifier) << 5 << kPlain[3];
    QTest::newRow("Ctrl+Left on down") << 2 << int(Qt::Key_Left) << int(Qt::ControlModifier) << -2 << kPlain[1];
    QTest::newRow("Alt+Down on down") << 2 << int(Qt::Key_Down) << int(Qt::AltModifier) << 5 << kPlain[2];
    QTest::newRow("keypad Up on up") << 0 << int(Qt::Key_Up) << int(Qt::KeypadModifier) << 5 << kPlain[0];
    QTest::newRow("A") << 0 << int(Qt::Key_A) << 0 << 0 << QString();
    QTest::newRow("Shift+Space") << 0 << int(Qt::Key_Space) << int(Qt::ShiftModifier) << 0 << QString();
    QTest::newRow("Ctrl+Enter") << 1 << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0 << QString();
    QTest::newRow("Alt+F4") << 2 << int(Qt::Key_F4) << int(Qt::AltModifier) << 0 << QString();
    QTest::newRow("Escape") << 3 << int(Qt::Key_Escape) << 0 << 0 << QString();
    QTest::newRow("Home") << 0 << int(Qt::Key_Home) << 0 << 0 << QString();
  }

  void anArrowKeyScoresAgainstTheLastTicksDirection() {
    QFETCH(int, highlighted);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, change);
    QFETCH(QString, shown);
    direction = highlighted;
    score = 10;
    // Set by hand so that the check below can tell whether the key press rewrote it.
    fmMain->scores.setCaption(QStringLiteral("10"));
    QTest::keyClick(fmMain, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(score, 10 + change);
    QCOMPARE(direction, highlighted);
    QCOMPARE(fmMain->scores.Caption(), QStringLiteral("10"));  // seen only at the next tick
    if (shown.isEmpty())
      QVERIFY(fmMain->imgMouse.Picture().Empty());
    else
      QVERIFY(shows(fmMain->imgMouse, shown));
    QVERIFY(game_->errors.isEmpty());
  }

  // One press and four repeats make five hits, 5 x 5 = 25; five misses then take 5 x 2, leaving
  // 15.
  void everyAutoRepeatOfAHeldArrowCounts() {
    direction = 1;
    press(Qt::Key_Left);
    for (int i = 0; i < 4; ++i)
      press(Qt::Key_Left, Qt::NoModifier, true);
    QCOMPARE(score, 25);
    press(Qt::Key_Right);
    for (int i = 0; i < 4; ++i)
      press(Qt::Key_Right, Qt::NoModifier, true);
    QCOMPARE(score, 15);
  }

  void pressesBetweenRoundsCountAgainstTheLastTickAndCarryOver() {
    fmMain->Tim.setInterval(10);
    fmMain->startClick();
    // The caption is empty until the first tick, so this waits until a direction has really been
    // drawn.
    QTRY_VERIFY(!fmMain->scores.Caption().isEmpty());
    fmMain->stopClick();
    const int last = direction;
    press(kArrowKey[last]);
    // The next key round is a miss for each direction; for 3 the remainder wraps to 0, Up. One hit
    // and one miss give 5 - 2 = 3.
    press(kArrowKey[(last + 1) % 4]);
    QCOMPARE(score, 3);
    QCOMPARE(direction, last);
    fmMain->startClick();
    // Starting a round does not clear the score, so its first tick shows the 3 points.
    QTRY_COMPARE(fmMain->scores.Caption(), QStringLiteral("3"));
  }

  // Twenty hits of 5 points reach 100 with no timer running; the win waits for the first tick of
  // the round.
  void pointsGainedBeforeARoundCanWinAtItsFirstTick() {
    direction = 0;  // as before the first tick of the program's life
    for (int i = 0; i < 20; ++i)
      press(Qt::Key_Up);
    QCOMPARE(score, 100);
    testing::ModalAnswerer answerer;
    fmMain->Tim.setInterval(10);
    fmMain->startClick();
    QTRY_COMPARE(answerer.boxes.size(), 1);
    QCOMPARE(answerer.boxes[0].text, winText(100));
    QCOMPARE(score, 0);
    QCOMPARE(fmMain->scores.Caption(), QStringLiteral("100"));
  }

  // Each start value is one step from the limit, so neither the -2 nor the +5 fits. The score must
  // stop at the limit, since signed overflow is undefined in C++.
  void aScoreHeldAtItsLimitDoesNotWrapAround() {
    direction = 0;
    score = std::numeric_limits<int>::min() + 1;
    press(Qt::Key_Down);
    QCOMPARE(score, std::numeric_limits<int>::min());
    score = std::numeric_limits<int>::max() - 1;
    press(Qt::Key_Up);
    QCOMPARE(score, std::numeric_limits<int>::max());
  }

  void aFileReplacedOnDiskIsShownFromItsNextLoad() {
    press(Qt::Key_Up);
    QVERIFY(shows(fmMain->imgMouse, kPlain[0]));
    // QFile::copy refuses to overwrite, so the old file has to go first.
    QFile::remove(kPlain[0]);
    QVERIFY(QFile::copy(kPlain[1], kPlain[0]));
    // Same key, same file name, new bytes: a picture remembered by name alone would still show the
    // up arrow.
    press(Qt::Key_Up);
    QVERIFY(shows(fmMain->imgMouse, kPlain[1]));
  }

  void aTickRepaintsOnlyTheArrowsWhosePictureChanged() {
    fmMain->TimTimer();  // every box shows its file
    testing::PaintCounter up(&fmMain->up), left(&fmMain->left), down(&fmMain->down), righ(&fmMain->righ);
    testing::PaintCounter* const arrows[4] = {&up, &left, &down, &righ};
    testing::PaintCounter marker(&fmMain->Button1);  // overlaps no arrow
    bool seenSame = false, seenOther = false;
    // Runs at least eight ticks, and longer until both a repeated and a changed direction have
    // been seen.
    for (int i = 0; i < 200 && !(i >= 8 && seenSame && seenOther); ++i) {
      // Lets paints still pending from the last pass finish before the counters are cleared, so
      // they are not charged to the coming tick.
      fmMain->Button1.update();
      QTRY_VERIFY(marker.count > 0);
      for (testing::PaintCounter* c : {&up, &left, &down, &righ, &marker})
        c->count = 0;
      const int before = direction;
      fmMain->TimTimer();
      fmMain->Button1.update();  // painted in the same pass as the tick's changes
      // Once the marker is painted, the tick's own repaints are done too, so a count of 0 means
      // not painted rather than not yet painted.
      QTRY_VERIFY(marker.count > 0);
      (before == direction ? seenSame : seenOther) = true;
      // Going from 0 to 2, boxes 0 and 2 are painted once and boxes 1 and 3 not at all; when the
      // direction repeats, none is painted.
      for (int d = 0; d < 4; ++d)
        QVERIFY2(arrows[d]->count == (before != direction && (d == before || d == direction) ? 1 : 0),
                 qPrintable(QStringLiteral("box %1 painted %2 times, from %3 to %4")
                                .arg(d).arg(arrows[d]->count).arg(before).arg(direction)));
    }
    QVERIFY(seenSame && seenOther);
    QVERIFY(game_->errors.isEmpty());
  }

  void aBrokenArrowFileIsReportedAtEveryTick_data() {
    QTest::addColumn<QString>("how");
    for (const char* how : {"missing", "garbage", "fails when drawn"})
      QTest::newRow(how) << QString::fromLatin1(how);
  }

  // The same broken bytes read again fail again: nothing kept of them hides the error box.
  void aBrokenArrowFileIsReportedAtEveryTick() {
    QFETCH(QString, how);
    // The up box is loaded first, and both its files are broken, so each tick meets a broken file
    // whichever direction it picks.
    const QString names[2] = {kPlain[0], kHighlighted[0]};
    QString expected[2];
    for (int k = 0; k < 2; ++k) {
      if (how != u"fails when drawn") {
        expected[k] = breakFile(names[k], how);
        continue;
      }
      QFile f(game_->path(names[k]));
      QVERIFY(f.open(QIODevice::ReadOnly));
      const QByteArray damaged = failsWhenDrawn(f.readAll());
      f.close();
      game_->write(names[k], damaged);
      expected[k] = QStringLiteral("^JPEG error #\\d+\\.$");
    }
    for (int i = 0; i < 6; ++i) {
      tick();
      QTRY_COMPARE(game_->errors.size(), i + 1);  // a failure to draw is reported once painting is over
      const QString& text = game_->errors[i];
      // Direction 0 loads the highlighted up file, the other three the plain one, and a missing
      // file's text names the file.
      QVERIFY2(matches(text, expected[direction == 0 ? 1 : 0]), qPrintable(text));
    }
  }

  void aKeyWhoseFileFailsScoresNothing_data() {
    QTest::addColumn<QString>("how");
    for (const char* how : {"missing", "folder", "empty", "garbage", "truncated"})
      QTest::newRow(how) << QString::fromLatin1(how);
  }

  void aKeyWhoseFileFailsScoresNothing() {
    QFETCH(QString, how);
    // Makes Left the right key, so a score counted despite the failed load would read 15 instead
    // of 10.
    direction = 1;
    // Gives the middle box a picture to keep; the points this press changes are overwritten below.
    press(Qt::Key_Up);
    const QString expected = breakFile(kPlain[1], how);
    score = 10;
    press(Qt::Key_Left);
    QCOMPARE(game_->errors.size(), 1);
    QVERIFY2(matches(game_->errors[0], expected), qPrintable(game_->errors[0]));
    QCOMPARE(score, 10);
    QVERIFY(shows(fmMain->imgMouse, kPlain[0]));  // keeps the picture it had
  }

  void aFailingHighlightedFileEndsTheTickAtItsBox_data() {
    QTest::addColumn<int>("failing");
    QTest::addColumn<QString>("how");
    QTest::newRow("up missing") << 0 << "missing";
    QTest::newRow("left missing") << 1 << "missing";
    QTest::newRow("down garbage") << 2 << "garbage";
    QTest::newRow("right empty") << 3 << "empty";
  }

  void aFailingHighlightedFileEndsTheTickAtItsBox() {
    QFETCH(int, failing);
    QFETCH(QString, how);
    const QString expected = breakFile(kHighlighted[failing], how);
    testing::ModalAnswerer answerer;  // wins at ticks that do not fail
    fmMain->Tim.setInterval(60000);
    bool hit = false;
    // Only a tick that picks the failing direction reads the broken file, so ticks are repeated
    // until one does.
    for (int i = 0; i < 400 && !hit; ++i) {
      // Built-in pictures mark the boxes a tick has not reached. They are restored on each pass,
      // as a tick without an error replaces all four.
      for (int d = 0; d < 4; ++d)
        arrowBox(d)->LoadFromResource(kBuiltIn[d]);
      fmMain->scores.setCaption(QStringLiteral("x"));
      // Enough to win, so a tick without an error clears the score and stops the timer; both are
      // set up again on each pass.
      score = 150;
      fmMain->startClick();
      const auto winsBefore = answerer.boxes.size();
      game_->errors.clear();
      tick();
      if (direction != failing) {
        QVERIFY(game_->errors.isEmpty());
        continue;
      }
      hit = true;
      QCOMPARE(game_->errors.size(), 1);
      QVERIFY2(matches(game_->errors[0], expected), qPrintable(game_->errors[0]));
      // With failing at 2, boxes 0 and 1 already show their plain files, while 2 and 3 keep the
      // built-in pictures.
      for (int d = 0; d < 4; ++d)
        QVERIFY2(shows(*arrowBox(d), d < failing ? kPlain[d] : kBuiltIn[d]), qPrintable(kBuiltIn[d]));
      QCOMPARE(fmMain->scores.Caption(), QStringLiteral("x"));
      QCOMPARE(answerer.boxes.size(), winsBefore);  // no win test
      QCOMPARE(score, 150);
      QVERIFY(fmMain->Tim.Enabled());
    }
    QVERIFY(hit);
  }

  void errorBoxesDoNotPileUpWhileTicksFallDue() {
    // Without the handler the errors come up as message boxes, which is what this test counts.
    tk::Application->OnException = nullptr;
    game_->remove(kPlain[0]);
    game_->remove(kHighlighted[0]);
    int mostOpen = 0;
    testing::ModalAnswerer answerer(80);
    // Sampled whenever a box opens, so a second box opened over the first would raise the maximum
    // to 2.
    answerer.onBox = [&](const testing::SeenBox&) { mostOpen = std::max(mostOpen, visibleErrorBoxes()); };
    fmMain->Tim.setInterval(10);
    fmMain->startClick();
    QTRY_VERIFY_WITH_TIMEOUT(answerer.boxes.size() >= 3, 5000);
    QVERIFY(fmMain->Tim.Enabled());  // the round goes on
    fmMain->stopClick();
    QCOMPARE(mostOpen, 1);
    for (const auto& box : answerer.boxes) {
      QCOMPARE(box.caption, QStringLiteral("Arrowlark"));
      // Stops at the part of the name shared by the plain and highlighted up files, since either
      // may be the one that failed.
      const QString upArrows = testing::fullPath(QDir::currentPath(), "str_up");
      QVERIFY2(box.text.startsWith(QStringLiteral("Cannot open file \"%1").arg(upArrows)), qPrintable(box.text));
    }
  }

  void aPictureThatFailsOnlyWhenDrawnIsReportedOneBoxAtATime() {
    tk::Application->OnException = nullptr;
    // All eight files are damaged. They load without an error, so the failures come from painting
    // and not from the tick itself.
    for (const QString* names : {kPlain, kHighlighted})
      for (int d = 0; d < 4; ++d) {
        QFile f(names[d]);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray damaged = failsWhenDrawn(f.readAll());
        f.close();
        game_->write(names[d], damaged);
      }
    int mostOpen = 0;
    testing::ModalAnswerer answerer(80);
    answerer.onBox = [&](const testing::SeenBox&) { mostOpen = std::max(mostOpen, visibleErrorBoxes()); };
    fmMain->Tim.setInterval(10);
    fmMain->startClick();
    QTRY_VERIFY_WITH_TIMEOUT(answerer.boxes.size() >= 3, 5000);
    fmMain->stopClick();
    QCOMPARE(mostOpen, 1);
    for (const auto& box : answerer.boxes)
      QVERIFY2(QRegularExpression(QStringLiteral("^JPEG error #\\d+\\.$")).match(box.text).hasMatch(),
               qPrintable(box.text));
  }
};

// Supplies main with an application object. The moc output is included after it because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(RoundsTest)
#include "tst_rounds.moc"
