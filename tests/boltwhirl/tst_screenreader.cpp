// tst_screenreader.cpp — the game window as a screen reader reads it, and a bolt picked by its Press action.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QTest>

#include "boltfixture.h"

using namespace bolttest;

namespace {

QAccessibleInterface* iface(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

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

QList<int> marked() {
  QList<int> m;
  for (int n = 1; n <= 14; ++n)
    if (boltMarked[n])
      m << n;
  return m;
}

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
