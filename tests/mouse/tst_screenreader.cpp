// tst_screenreader.cpp — Arrowlark as a screen reader reads it: the names, the lit arrow, the slider and its ends,
// and Press under an open box.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "fixture.h"
#include "support/accessible.h"
#include "support/modal.h"
#include "toolkit/messagebox.h"

using mousetest::arrowBox;
using mousetest::kHighlighted;
using mousetest::shows;
using testing::iface;

namespace {

QString textOf(QAccessibleInterface* a) {
  QAccessibleTextInterface* t = a->textInterface();
  return t ? t->text(0, t->characterCount()) : QString();
}

// A file whose header reads well but which fails when decoded for drawing.
QByteArray failsWhenDrawn(const QByteArray& jpeg) {
  QByteArray bytes = jpeg;
  const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
  if (sof >= 0)
    bytes[sof + 12] = 3;  // a quantisation table that is never defined
  return bytes;
}

}  // namespace

class ScreenReaderTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tk::TApplication> app_;
  std::unique_ptr<mousetest::Game> game_;

  // The lit description belongs to exactly the boxes that show a highlighted picture.
  static void checkLitFollowsPictures() {
    for (int d = 0; d < 4; ++d) {
      const bool lit = shows(*arrowBox(d), testing::sourcePath(QStringLiteral("assets/arrows/") + kHighlighted[d])) &&
                       !arrowBox(d)->Picture().Failed();
      QCOMPARE(iface(arrowBox(d))->text(QAccessible::Description),
               lit ? QStringLiteral("выделена") : QString());
    }
  }

private slots:
  void initTestCase() { app_ = std::make_unique<tk::TApplication>(); }
  void init() { game_ = std::make_unique<mousetest::Game>(); }
  void cleanup() { game_.reset(); }

  void theMainWindowReadsInThePlayersWords() {
    QAccessibleInterface* main = iface(fmMain);
    QCOMPARE(main->role(), QAccessible::Window);
    QCOMPARE(main->text(QAccessible::Name), fmMain->Caption());
    const QList<QPair<QString, QAccessible::Role>> expected{
        {QStringLiteral("Стрелка вверх"), QAccessible::Graphic},
        {QStringLiteral("Стрелка влево"), QAccessible::Graphic},
        {QStringLiteral("Стрелка вправо"), QAccessible::Graphic},
        {QStringLiteral("Стрелка вниз"), QAccessible::Graphic},
        {QStringLiteral("Нажатая стрелка"), QAccessible::Graphic},
        {QStringLiteral("Очки"), QAccessible::StaticText},
        {QStringLiteral("СТАРТ"), QAccessible::Button},
        {QStringLiteral("СТОП"), QAccessible::Button},
        {QStringLiteral("ПОМОЩЬ"), QAccessible::Button},
        {QStringLiteral("СЛОЖНОСТЬ"), QAccessible::Button},
    };
    QList<QPair<QString, QAccessible::Role>> found;
    for (int i = 0; i < main->childCount(); ++i)
      found.append({main->child(i)->text(QAccessible::Name), main->child(i)->role()});
    QCOMPARE(found, expected);  // the photograph is left out
    fmMain->TimTimer();
    QCOMPARE(textOf(iface(&fmMain->scores)), QStringLiteral("0"));
  }

  void theDifficultyWindowReadsItsSliderByNameWithBothEndsAsItsDescription() {
    sl->Show();
    QAccessibleInterface* slider = iface(&sl->slo);
    QCOMPARE(slider->role(), QAccessible::Slider);
    QCOMPARE(slider->text(QAccessible::Name), QStringLiteral("Сложность"));
    QCOMPARE(slider->valueInterface()->currentValue().toInt(), 2);
    QCOMPARE(slider->valueInterface()->minimumValue().toInt(), 0);
    QCOMPARE(slider->valueInterface()->maximumValue().toInt(), 4);
    QCOMPARE(slider->text(QAccessible::Description), QStringLiteral("легко, сложно"));
    QVERIFY(slider->relations(QAccessible::Label).isEmpty());  // or a screen reader calls it "легко"
    QCOMPARE(iface(&sl->BitBtn1)->text(QAccessible::Name), QStringLiteral("OK"));
  }

  // While a box is open no window of the program takes input, a screen reader's Press included.
  void noPressUnderAnOpenBoxActs_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::newRow("СТАРТ") << "fmMain" << "start";
    QTest::newRow("ПОМОЩЬ") << "fmMain" << "about";
    QTest::newRow("СЛОЖНОСТЬ") << "fmMain" << "Button1";
    QTest::newRow("OK of the difficulty window") << "sl" << "BitBtn1";
  }
  void noPressUnderAnOpenBoxActs() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    sl->Show();
    fmMain->activateWindow();
    auto* form = window == u"sl" ? static_cast<QWidget*>(sl) : static_cast<QWidget*>(fmMain);
    auto* button = form->findChild<QAbstractButton*>(control);
    QVERIFY(button && button->isEnabled());
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QList<testing::SeenBox> boxes;
    {
      testing::ModalAnswerer answerer;
      answerer.onBox = [button](const testing::SeenBox&) {
        iface(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
      };
      MessageDlg(QStringLiteral("Открыто"), mtInformation, mbOK);
      QTest::qWait(150);  // longer than any click Qt animates; a box it opened is answered and counted
      boxes = answerer.boxes;
    }
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(sl->isVisible());
    QVERIFY(!fmMain->Tim.Enabled());
  }

  // The story as it was: СТАРТ pressed by a screen reader under the help box started a round.
  void startPressedUnderTheHelpBoxStartsNoRound() {
    {
      testing::ModalAnswerer answerer;
      answerer.onBox = [](const testing::SeenBox&) {
        iface(&fmMain->start)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
      };
      fmMain->aboutClick();
      QTest::qWait(150);
      QCOMPARE(answerer.boxes.size(), 2);
    }
    QVERIFY(!fmMain->Tim.Enabled());
    QVERIFY(fmMain->start.isEnabled());
    QVERIFY(!fmMain->stop.isEnabled());
  }

  void theLitArrowReadsAsItIsDrawn_data() {
    QTest::addColumn<QString>("highlighted");
    QTest::newRow("files in place") << QString();
    QTest::newRow("highlighted files missing") << QStringLiteral("missing");
    QTest::newRow("highlighted files fail to draw") << QStringLiteral("fail to draw");
  }
  void theLitArrowReadsAsItIsDrawn() {
    QFETCH(QString, highlighted);
    for (int i = 0; i < 8; ++i) {  // some arrows lit from good files first
      fmMain->TimTimer();
      checkLitFollowsPictures();
      if (QTest::currentTestFailed())
        return;
    }
    for (int d = 0; d < 4; ++d) {
      if (highlighted == u"missing")
        game_->remove(kHighlighted[d]);
      if (highlighted == u"fail to draw") {
        QFile good(testing::sourcePath(QStringLiteral("assets/arrows/") + kHighlighted[d]));
        QVERIFY(good.open(QIODevice::ReadOnly));
        game_->write(kHighlighted[d], failsWhenDrawn(good.readAll()));
      }
    }
    for (int i = 0; i < 12; ++i) {
      tk::guarded([] { fmMain->TimTimer(); });  // a failed load ends the tick there
      for (int d = 0; d < 4; ++d)
        arrowBox(d)->grab();  // drawn, so a picture that cannot be drawn is known
      checkLitFollowsPictures();
      if (QTest::currentTestFailed())
        return;
    }
  }
};

QTEST_MAIN(ScreenReaderTest)
#include "tst_screenreader.moc"
