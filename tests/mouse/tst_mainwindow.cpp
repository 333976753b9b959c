// tst_mainwindow.cpp — Arrowlark's main window: its layout at start, the round buttons, help and farewell.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>
#include <QTimer>
#include <memory>

#include "common/studio.h"
#include "fixture.h"
#include "support/modal.h"
#include "toolkit/colors.h"
#include "toolkit/label.h"
#include "toolkit/speedbutton.h"

using mousetest::arrowBox;
using mousetest::shows;

namespace {

// Follows the main window from its first showing to the end of the program: layout, stacking,
// pictures, round buttons, help and farewell. Tests work on a fresh Game through fmMain and the
// global score. Where a click or a close opens modal boxes, answerBoxes or a ModalAnswerer must be
// in place beforehand, or the call would wait for a user; the recorded texts are then compared
// with the strings built here. Closing leaves the TApplication terminated, so cleanup replaces it
// before the next test.
const QString kHelp = QStringLiteral(
    "Добро пожаловать на работу компьютерной мыши!Когда пользователь ведёт мышь в одну сторон(это показывается "
    "выделенной стрелкой),нажимай на клавишу со стрелкой,которая совпадает с этим направлением.Попадёшь - 5 очков,"
    "нет -  -2 очка.Цель - достичь 100 очков.");

// Joined from the same studio constants the program can use, so a changed credit needs no edit
// here; the words between them are fixed by this test.
QString credits() {
  return QStringLiteral("Игра производства ") + studio::webAddress +
         QStringLiteral(". Программист и художник(читай - фотограф): ") + studio::programmerCredit +
         QStringLiteral("; Идея: ") + studio::ideaCredit + QStringLiteral(".");
}

QString farewell() {
  return QStringLiteral("Как, уже уходите? Надеюсь, для того, чтоб зайти на сайт ") + studio::webAddress +
         QStringLiteral(" и скачать ещё что-нибудь. И помните: Бодрозвон!");
}

// The program ends by a posted quit request. Take it here, so later tests can
// run modal boxes again.
void takeQuitRequest() {
  // Delivers what is already posted before the short event loop below is started.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  // Fires as soon as the loop runs, so exec returns even when the quit request has already been
  // used up.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tk::TApplication> app_;
  // Must go before app_, as its destructor uses tk::Application; declaring it second gives that
  // order at the end of the class as well.
  std::unique_ptr<mousetest::Game> game_;

private slots:
  void initTestCase() { app_ = std::make_unique<tk::TApplication>(); }

  void init() { game_ = std::make_unique<mousetest::Game>(); }

  void cleanup() {
    game_.reset();
    // True only after a test that closed the main window. Left alone, the terminated application
    // would be handed to the next test.
    if (app_->Terminated()) {
      takeQuitRequest();
      // The old application is destroyed before the new one is built. Assigning directly would
      // construct the new one first and run the old destructor after it.
      app_.reset();
      app_ = std::make_unique<tk::TApplication>();
    }
  }

  // Run on the default screen (it fits: as designed) and on a 1024 × 600 one.
  void theWindowStaysWhollyOnTheScreen() {
    const QRect area = fmMain->screen()->availableGeometry();
    // Includes the title bar and borders, so the frame must fit on the screen too, not just the
    // client area.
    const QRect outer = fmMain->frameGeometry();
    QVERIFY2(area.contains(outer), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(outer.x()).arg(outer.y())
                                                  .arg(outer.width()).arg(outer.height())));
    // If the designed place fits, the window must be exactly there. Otherwise x stays 387 and the
    // lower edge meets the area's: for an area of 1024 × 600 at the origin and an outer height of
    // 394, y is 599 + 1 - 394 = 206. The + 1 is there because QRect::bottom() is the last row
    // inside.
    if (area.contains(QRect(QPoint(387, 235), outer.size())))
      QCOMPARE(outer.topLeft(), QPoint(387, 235));
    else  // moved straight up, just enough
      QCOMPARE(outer.topLeft(), QPoint(387, area.bottom() + 1 - outer.height()));
  }

  void theWindowStandsWhereDesignedWithAFixedSize() {
    QCOMPARE(fmMain->Caption(), QStringLiteral("Arrowlark - Game By ") + studio::webAddress);
    QCOMPARE(fmMain->pos(), QPoint(387, 235));
    QCOMPARE(fmMain->minimumSize(), QSize(404, 394));
    QCOMPARE(fmMain->maximumSize(), QSize(404, 394));
    QCOMPARE(fmMain->Border(), tk::BorderStyle::bsSingle);
    // Compared as a whole, so an extra icon such as maximize fails as well as a missing one.
    QCOMPARE(fmMain->BorderIcons(), unsigned(tk::biSystemMenu | tk::biMinimize));
    QVERIFY(fmMain->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(fmMain->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(tk::Application->MainForm(), static_cast<tk::TForm*>(fmMain));
    QVERIFY(!sl->Visible());
  }

  // The row names double as object names, by which the test finds the controls. A font height of 0
  // means it is not checked, and a caption is compared only for buttons and labels.
  void eachControlStartsAsDesigned_data() {
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("fon") << QRect(0, 0, 404, 394) << QString() << 0 << true;
    QTest::newRow("up") << QRect(184, 8, 49, 73) << QString() << 0 << true;
    QTest::newRow("left") << QRect(40, 168, 73, 49) << QString() << 0 << true;
    QTest::newRow("righ") << QRect(296, 160, 73, 49) << QString() << 0 << true;
    QTest::newRow("down") << QRect(184, 296, 49, 73) << QString() << 0 << true;
    QTest::newRow("imgMouse") << QRect(176, 200, 65, 49) << QString() << 0 << true;
    QTest::newRow("scores") << QRect(296, 8, 97, 37) << QString() << 32 << true;
    QTest::newRow("start") << QRect(8, 296, 97, 41) << QStringLiteral("СТАРТ") << 24 << true;
    QTest::newRow("stop") << QRect(8, 344, 97, 41) << QStringLiteral("СТОП") << 24 << false;
    QTest::newRow("about") << QRect(272, 336, 121, 41) << QStringLiteral("ПОМОЩЬ") << 24 << true;
    QTest::newRow("Button1") << QRect(8, 8, 161, 49) << QStringLiteral("СЛОЖНОСТЬ") << 24 << true;
  }

  void eachControlStartsAsDesigned() {
    QFETCH(QRect, bounds);
    QFETCH(QString, caption);
    QFETCH(int, fontHeight);
    QFETCH(bool, enabled);
    auto* w = fmMain->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    // Stops here if no control has that object name, before the pointer is used.
    QVERIFY(w);
    QCOMPARE(w->geometry(), bounds);
    QCOMPARE(w->isEnabled(), enabled);
    QVERIFY(w->isVisible());
    QCOMPARE(w->focusPolicy(), Qt::NoFocus);  // the arrow keys must reach the window
    // The cast gives null for other classes, so image boxes skip both this block and the label's.
    if (auto* button = qobject_cast<tk::TSpeedButton*>(w)) {
      QCOMPARE(button->Caption(), caption);
      QCOMPARE(button->palette().color(QPalette::ButtonText), tk::clRed);
    }
    if (auto* label = qobject_cast<tk::TLabel*>(w)) {
      QCOMPARE(label->Caption(), caption);
      QCOMPARE(label->palette().color(QPalette::WindowText), tk::clRed);
    }
    if (fontHeight)
      QCOMPARE(w->font().pixelSize(), fontHeight);
  }

  // Qt keeps child widgets in stacking order, lowest first, so the list of children shows what
  // covers what. The photograph fills the window and would hide the other controls if it came
  // later.
  void controlsAreStackedWithThePhotographAtTheBottom() {
    QStringList order;
    // Leaves out children that are not widgets, and the difficulty window, which is a child of the
    // main window but a window of its own.
    for (QObject* child : fmMain->children())
      if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
        order << w->objectName();
    QCOMPARE(order, QStringList({"fon", "up", "left", "righ", "down", "imgMouse", "scores", "start", "stop",
                                 "about", "Button1"}));
  }

  void thePicturesAtStartAreTheBuiltInOnesFittedToTheirBoxes() {
    QVERIFY(shows(fmMain->fon, QStringLiteral(":/mouse/fon.jpg")));
    QCOMPARE(fmMain->fon.DrawnRect(), QRect(0, 0, 404, 394));
    // The arrow boxes keep proportions: the long side fills its 73 pixels and the short one takes
    // 43 of 49, placed at the top left corner and not centred.
    const QRect drawn[4] = {{0, 0, 43, 73}, {0, 0, 73, 43}, {0, 0, 43, 73}, {0, 0, 73, 43}};
    for (int d = 0; d < 4; ++d) {
      QVERIFY(shows(*arrowBox(d), mousetest::kBuiltIn[d]));
      QCOMPARE(arrowBox(d)->DrawnRect(), drawn[d]);
    }
    QVERIFY(fmMain->imgMouse.Picture().Empty());
    QVERIFY(fmMain->scores.Transparent());
    QVERIFY(!fmMain->scores.AutoSize());
    QCOMPARE(fmMain->Tim.Interval(), 500);
    QVERIFY(!fmMain->Tim.Enabled());
    QVERIFY(!fmMain->Tim.KeepsTime());  // a lit arrow lasts a full period even after a late tick
  }

  // Only СТОП and СЛОЖНОСТЬ clear the score, and СЛОЖНОСТЬ does so even with no round running;
  // СТАРТ and ПОМОЩЬ leave the 15 points.
  void theRoundButtonsSwitchTheTimerAndEachOther_data() {
    QTest::addColumn<bool>("runningBefore");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("runningAfter");
    QTest::addColumn<int>("scoreAfter");
    QTest::newRow("СТАРТ keeps the points gained before") << false << "start" << true << 15;
    QTest::newRow("СТОП resets the score") << true << "stop" << false << 0;
    QTest::newRow("СЛОЖНОСТЬ stops a running round") << true << "Button1" << false << 0;
    QTest::newRow("СЛОЖНОСТЬ between rounds") << false << "Button1" << false << 0;
    QTest::newRow("ПОМОЩЬ leaves the round running") << true << "about" << true << 15;
    QTest::newRow("ПОМОЩЬ between rounds") << false << "about" << false << 15;
  }

  void theRoundButtonsSwitchTheTimerAndEachOther() {
    QFETCH(bool, runningBefore);
    QFETCH(QString, button);
    QFETCH(bool, runningAfter);
    QFETCH(int, scoreAfter);
    fmMain->Tim.setInterval(60000);  // no tick may get in the way
    if (runningBefore)
      fmMain->startClick();
    // A marker that matches neither score in the table, so a button that wrote the score to the
    // label would be noticed.
    fmMain->scores.setCaption(QStringLiteral("77"));
    score = 15;
    // Wrapped around whichever button the row names, because ПОМОЩЬ opens boxes that would
    // otherwise block the test.
    testing::answerBoxes([&] {
      QTest::mouseClick(fmMain->findChild<tk::TSpeedButton*>(button), Qt::LeftButton);
    });
    QCOMPARE(fmMain->Tim.Enabled(), runningAfter);
    // СТАРТ and СТОП are never enabled together: whichever fits the timer's state is the one that
    // can be pressed.
    QCOMPARE(fmMain->start.Enabled(), !runningAfter);
    QCOMPARE(fmMain->stop.Enabled(), runningAfter);
    QCOMPARE(score, scoreAfter);
    QCOMPARE(fmMain->scores.Caption(), QStringLiteral("77"));  // written only at ticks
  }

  void helpShowsTheRulesThenTheCredits() {
    const auto boxes = testing::answerBoxes([] { QTest::mouseClick(&fmMain->about, Qt::LeftButton); });
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].caption, QStringLiteral("Information"));
    QCOMPARE(boxes[0].text, kHelp);
    QCOMPARE(boxes[1].caption, QStringLiteral("Information"));
    QCOMPARE(boxes[1].text, credits());
  }

  void aRoundGoesOnBehindTheHelp() {
    fmMain->Tim.setInterval(10);
    fmMain->startClick();
    // Set once the round has started. The label is blank at the start, so the "15" found in it
    // below must have been written by a tick while aboutClick was still waiting on its boxes.
    score = 15;
    testing::ModalAnswerer answerer(150);
    fmMain->aboutClick();
    QCOMPARE(answerer.boxes.size(), 2);
    QCOMPARE(fmMain->scores.Caption(), QStringLiteral("15"));  // ticks ran inside the boxes
    QCOMPARE(score, 15);
    QVERIFY(fmMain->Tim.Enabled());
  }

  void closingSaysGoodbyeOnceAndEndsTheProgram() {
    // Counts boxes as they open. If the nested close opened a second farewell, the callback would
    // run again and the count would pass 1.
    int closes = 0;
    testing::ModalAnswerer answerer;
    answerer.onBox = [&](const testing::SeenBox&) {
      ++closes;
      fmMain->close();  // a second close while the farewell is open
    };
    fmMain->close();
    QCOMPARE(closes, 1);
    QCOMPARE(answerer.boxes.size(), 1);
    QCOMPARE(answerer.boxes[0].caption, QStringLiteral("Warning"));
    QCOMPARE(answerer.boxes[0].text, farewell());
    // The same flag makes cleanup take the quit request and replace the application.
    QVERIFY(tk::Application->Terminated());
    QVERIFY(!fmMain->isVisible());
  }

  void aWinBehindTheFarewellStillEndsTheProgram() {
    fmMain->Tim.setInterval(10);
    fmMain->startClick();
    // Enough to win, but the win is noticed at a tick, and with a 10 ms interval that tick comes
    // while the farewell is open.
    score = 100;
    testing::ModalAnswerer answerer(100);
    fmMain->close();
    const QStringList texts = answerer.texts();
    QCOMPARE(texts.first(), farewell());
    // QVERIFY leaves the test when it fails, so texts[1] is read only if it exists. More than two
    // boxes are accepted.
    QVERIFY(texts.size() >= 2);
    QVERIFY(texts[1].startsWith(QStringLiteral("Поздравляем! Вы выйграли!")));
    // The win box opens after the close has begun and must not cancel it.
    QVERIFY(tk::Application->Terminated());
  }
};

// The QApplication made here lasts through the whole run, even when cleanup replaces the
// TApplication. That is why a quit request left over from one test could reach the next.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
