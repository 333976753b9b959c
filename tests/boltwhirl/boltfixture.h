// boltfixture.h — shared helpers of the Болтокрут tests: a fresh program per case, real input, the player's texts.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <memory>

#include "boltwhirl/unGame.h"
#include "boltwhirl/unMenu.h"
#include "common/studio.h"
#include "support/input.h"
#include "support/modal.h"
#include "toolkit/application.h"
#include "toolkit/messagebox.h"

namespace bolttest {

// The boxes' texts as the player reads them.
namespace texts {
inline const QString instruction =
    QStringLiteral("Крути болты! Как - сказано в кнопке помощь в меню! Раз, два, три - ЖМИ!!!!...");
inline const QString help1 = QStringLiteral(
    "О, господи, у меня уже не хватает сил. Помогите кто-нибудь этому чайнику разобрать комп! Например, "
    "ты. Сможешь? Да тут ничё сложного: кликаешь курсором по болту, а потом крутишь колесо мыши вниз, и "
    "всё! Только надо всё быстро сделать!");
inline const QString help2 = QStringLiteral("Производство ") + studio::webAddress +
                             QStringLiteral(". Программист и художник: ") + studio::programmerCredit +
                             QStringLiteral("; Идея: ") + studio::ideaCredit + QStringLiteral(".");
inline const QString farewell = QStringLiteral("Что, уже уходишь? Тогда посети наш сайт ") + studio::webAddress +
                                QStringLiteral(", где окалачиваются много наших игр. И помните: Бодрозвон!");
inline QString won(const QString& seconds) {
  return QStringLiteral("Поздравляем! Вы выйграли! Вы выкрутили все болты за ") + seconds +
         QStringLiteral(" секунд!!!");
}
inline const QString thanks = QStringLiteral("Спасибо, что скачали нашу игру. Заходите ещё на ") +
                              studio::webAddress +
                              QStringLiteral(" - там всегда что-нибудь новое! И помните: Бодрозвон!");
}  // namespace texts

// A fresh program as its body makes it: a new application object (an earlier
// case may have terminated the old one for good), both windows, the unit's
// marks and lock cleared, and the menu shown by Run.
class Program {
public:
  void start() {
    app_.reset();
    app_ = std::make_unique<tk::TApplication>();
    boltMarked.fill(false);
    pickLocked = false;
    tk::Application->CreateForm(fmMenu);
    tk::Application->CreateForm(fmGame);
    // A quit that an earlier case's way out posted and nobody took must not end this Run.
    QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });  // Run shows the menu, then loops
    tk::Application->Run();
  }
  void stop() { app_.reset(); }

private:
  std::unique_ptr<tk::TApplication> app_;
};

// Новая Игра!!! pressed with the mouse, the instruction box answered.
inline void startGame() {
  testing::ModalAnswerer answerer;
  QTest::mouseClick(&fmMenu->new_, Qt::LeftButton);
}

// A left click at a point of the game window, routed by the window system to
// whatever control lies there.
inline void clickAt(QPoint pos) {
  QTest::mouseClick(fmGame->windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
}
inline void clickBolt(int n, QPoint inside = {7, 7}) { clickAt(fmGame->bolt[n]->geometry().topLeft() + inside); }

// Somewhere on the drawing, away from every bolt.
inline constexpr QPoint kOnDrawing{191, 300};

// A wheel turn with the pointer at `pos` of the game window: it goes to the
// control there, as the window system's wheel events do (see turnWheel).
inline void wheelAt(QPoint pos, QPoint angle, Qt::KeyboardModifiers modifiers) {
  QWidget* target = fmGame->childAt(pos);
  if (!target)
    target = fmGame;
  testing::turnWheel(target, angle, modifiers, target->mapFrom(fmGame, pos));
}
inline void wheelAt(QPoint pos, int delta) { wheelAt(pos, QPoint(0, delta), Qt::NoModifier); }
inline void wheelDown(int notches = 1, QPoint pos = kOnDrawing) {
  for (int i = 0; i < notches; ++i)
    wheelAt(pos, -120);
}

// The bar's value, and the bolts picked and not yet gone, by number.
inline int bar() { return fmGame->progress.Progress(); }
inline QList<int> marked() {
  QList<int> m;
  for (int n = 1; n <= boltCount; ++n)
    if (boltMarked[n])
      m << n;
  return m;
}

inline int visibleBoxes() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    n += qobject_cast<TMessageForm*>(w) && w->isVisible();
  return n;
}

// Runs the main loop as the program would after a way out; true when it ends
// by the quit that Terminate posted, false if none came within a short bound.
inline bool loopEndsByTerminate() {
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  bound.start(3000);
  return QCoreApplication::exec() == 0;
}

}  // namespace bolttest
