// tst_screenreader.cpp — the game window as a screen reader reads it, a bolt picked by its Press action, and
// Press under an open box.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QTest>

#include "boltfixture.h"
#include "support/accessible.h"

using namespace bolttest;
using testing::iface;

namespace {

QStringList childNames() {
  QStringList names;
  QAccessibleInterface* game = iface(fmGame);
  for (int i = 0; i < game->childCount(); ++i)
    names << game->child(i)->text(QAccessible::Name);
  return names;
}

// What a screen reader does for its user; the click follows from the event loop.
void pressBolt(int n) {
  QAccessibleInterface* bolt = iface(fmGame->bolt[n]);
  QCOMPARE(bolt->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
  bolt->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
}

void press(QWidget* w) { iface(w)->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); }

}  // namespace

class ScreenReaderTest : public QObject {
  Q_OBJECT
  Program program;

private slots:
  void init() {
    program.start();
    fmGame->Show();  // without its timers: ticks are called by hand
    QVERIFY(QTest::qWaitForWindowExposed(fmGame));
  }
  void cleanupTestCase() { program.stop(); }

  void theGameWindowReadsInThePlayersWords() {
    QAccessibleInterface* game = iface(fmGame);
    QCOMPARE(game->role(), QAccessible::Window);
    QCOMPARE(game->text(QAccessible::Name), QStringLiteral("Комп - игра от Zorvane!"));
    QStringList bolts;
    for (int i = 0; i < game->childCount(); ++i) {
      QAccessibleInterface* c = game->child(i);
      if (c->object() == &fmGame->progress) {
        QCOMPARE(c->role(), QAccessible::ProgressBar);
        QCOMPARE(c->text(QAccessible::Name), QStringLiteral("Прогресс"));
        QCOMPARE(c->valueInterface()->minimumValue().toInt(), 0);
        QCOMPARE(c->valueInterface()->maximumValue().toInt(), 100);
      } else if (c->object() == &fmGame->lbTime) {
        QCOMPARE(c->text(QAccessible::Name), QStringLiteral("Секунды"));
        QCOMPARE(c->textInterface()->text(0, 1), QStringLiteral("0"));
      } else if (c->object() == &fmGame->menu) {
        QCOMPARE(c->text(QAccessible::Name), QStringLiteral("МЕНЮ"));
      } else {
        QCOMPARE(c->role(), QAccessible::Button);
        QVERIFY(!c->state().focusable);
        bolts << c->text(QAccessible::Name);
      }
    }
    bolts.sort();
    QStringList expected;
    for (int n = 1; n <= 14; ++n)
      expected << QStringLiteral("Болт %1").arg(n);
    expected.sort();
    QCOMPARE(bolts, expected);  // and the drawing of the case is left out
    QCOMPARE(game->childCount(), 17);
  }

  void aBoltsPressPicksItExactlyAsAClickDoes() {
    fmGame->progress.setProgress(40);
    pressBolt(7);
    QCOMPARE(marked(), QList<int>{7});
    QCOMPARE(fmGame->progress.Progress(), 5);
    QCOMPARE(iface(&fmGame->progress)->valueInterface()->currentValue().toInt(), 5);
    QCOMPARE(pickLocked, true);
    pressBolt(3);  // the lock holds
    QCOMPARE(marked(), QList<int>{7});
    clickBolt(3);
    QCOMPARE(marked(), QList<int>{7});
    wheelDown();
    QCOMPARE(fmGame->progress.Progress(), 10);
    pressBolt(3);
    QCOMPARE(marked(), (QList<int>{3, 7}));
    QCOMPARE(fmGame->progress.Progress(), 5);
    QVERIFY(!fmGame->focusWidget() || fmGame->focusWidget() == &fmGame->menu);
  }

  // While a box is open no window of the program takes input, a screen reader's Press included.
  void noPressUnderAnOpenBoxActs_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("МЕНЮ") << "menu";
    QTest::newRow("a bolt") << "bolt7";
    QTest::newRow("Новая Игра!!!") << "new";
    QTest::newRow("Помощь") << "help";
    QTest::newRow("Выход") << "exit";
  }
  void noPressUnderAnOpenBoxActs() {
    QFETCH(QString, control);
    fmMenu->Show();  // both windows shown, so every control could take a click but for the box
    auto* w = fmGame->findChild<QWidget*>(control) ? fmGame->findChild<QWidget*>(control)
                                                    : fmMenu->findChild<QWidget*>(control);
    QVERIFY(w && w->isVisible() && w->isEnabled());
    int clicks = 0;  // a bolt's click shows in the marks
    if (auto* button = qobject_cast<QAbstractButton*>(w))
      connect(button, &QAbstractButton::clicked, this, [&clicks] { ++clicks; });
    {
      testing::ModalAnswerer answerer;
      answerer.onBox = [w](const testing::SeenBox&) { press(w); };
      MessageDlg(QStringLiteral("Открыто"), mtInformation, mbOK);
      QTest::qWait(150);  // longer than any click Qt animates; a box it opened is answered and counted
      QCOMPARE(answerer.boxes.size(), 1);
    }
    QCOMPARE(clicks, 0);
    QVERIFY(marked().isEmpty());
    QVERIFY(fmGame->isVisible());
    QCOMPARE(fmGame->progress.Progress(), 0);
  }

  // The story as it was: МЕНЮ pressed by a screen reader under the instruction box went back to the menu,
  // and the game then started its clock behind the menu.
  void menuPressedUnderTheInstructionBoxLeavesTheGameAsIs() {
    fmGame->Hide();
    fmMenu->Show();
    {
      testing::ModalAnswerer answerer;
      answerer.onBox = [](const testing::SeenBox&) { press(&fmGame->menu); };
      QTest::mouseClick(&fmMenu->new_, Qt::LeftButton);
      QTest::qWait(150);
      QCOMPARE(answerer.texts(), QStringList{texts::instruction});
    }
    QVERIFY(fmGame->isVisible());
    QVERIFY(!fmMenu->isVisible());
    QVERIFY(fmGame->Time.Enabled());  // the clock runs in the game, where the player is
    fmGame->menuClick();
    QVERIFY(!fmGame->Time.Enabled());
  }

  void unscrewedBoltsLeaveTheTreeAndTakeNoPress() {
    pressBolt(7);
    wheelDown(19);
    fmGame->progTimer();
    QVERIFY(fmGame->bolt7.isHidden());
    QVERIFY(!childNames().contains(QStringLiteral("Болт 7")));
    QCOMPARE(iface(fmGame)->indexOfChild(iface(&fmGame->bolt7)), -1);
    pressBolt(7);
    QVERIFY(marked().isEmpty());
    QCOMPARE(pickLocked, false);
    fmGame->menuClick();
    QVERIFY(childNames().contains(QStringLiteral("Болт 7")));
  }
};

QTEST_MAIN(ScreenReaderTest)
#include "tst_screenreader.moc"
