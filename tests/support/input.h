// input.h — input and close requests as the window system delivers them (spontaneous events).
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QApplication>
#include <QCloseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestmouse.h>
#include <QtTest/qtestspontaneevent.h>

namespace testing {

// Turns the wheel over `target` by `delta` units (negative: towards the
// player). Marked spontaneous, so a control that ignores it passes it on to
// its parents as a real turn would be.
// `angle` gives both axes as the window system reports them (Qt on X11 moves
// a vertical turn to the horizontal axis while Alt is held).
inline void turnWheel(QWidget* target, QPoint angle, Qt::KeyboardModifiers modifiers, QPoint local = QPoint(-1, -1)) {
  if (local == QPoint(-1, -1))
    local = target->rect().center();
  QWheelEvent e(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(), angle, Qt::NoButton, modifiers,
                Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&e);
  qApp->notify(target, &e);
}
inline void turnWheel(QWidget* target, int delta, QPoint local = QPoint(-1, -1)) {
  turnWheel(target, QPoint(0, delta), Qt::NoModifier, local);
}

// A close request from the window system (a close box, Alt+F4, a taskbar's
// close), which Qt marks spontaneous.
inline bool closeFromWindowSystem(QWidget* window) {
  QCloseEvent e;
  QSpontaneKeyEvent::setSpontaneous(&e);
  qApp->notify(window, &e);
  return e.isAccepted();
}

// A press, release or move of the left button at `pos` of `window`, as the window system reports it:
// Qt sends the release to where the press went and makes a press soon after another, close by, a
// double-click. It comes 1 ms after the last mouse event of QTest, whose clock and buttons it shares.
inline void pointerEvent(QWindow* window, QEvent::Type type, QPoint pos) {
  using QTestPrivate::qtestMouseButtons;
  QTest::lastMouseTimestamp += 1;
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  if (type != QEvent::MouseMove)
    qtestMouseButtons.setFlag(Qt::LeftButton, type == QEvent::MouseButtonPress);
  qt_handleMouseEvent(window, pos, window->mapToGlobal(QPointF(pos)), qtestMouseButtons, button, type,
                      Qt::NoModifier, QTest::lastMouseTimestamp);
  qApp->processEvents();
}
// Time passing between two mouse events.
inline void pointerPause(int ms) { QTest::lastMouseTimestamp += ms; }

}  // namespace testing
