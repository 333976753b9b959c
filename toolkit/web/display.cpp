// web/display.cpp — the program's QApplication in a page: the canvas is the screen, as Qt's WebAssembly platform has it.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/display.h"

#include <emscripten.h>

#include <QDialog>
#include <QPointer>
#include <QTimerEvent>
#include <QWheelEvent>
#include <cmath>

namespace tk::detail {

namespace {

// Qt's event loop has parked the program in an open box's exec() (asyncify's one level of suspension).
EM_JS(bool, loopSuspended, (), { return Module.qtAsyncifyWakeUp !== undefined; });

// What Qt's WebAssembly platform does otherwise than the desktop's, put right where the events pass.
class PageEvents final : public QObject {
protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Timer:
        // The browser's timeout fires Qt's timers even while an open box's loop is parked; a handler that
        // opened a second box there could not park again, and the page would hang. Handed to the open box's
        // loop instead, which the posted event wakes, it runs as on the desktop.
        if (loopSuspended()) {
          QCoreApplication::postEvent(watched, new QTimerEvent(static_cast<QTimerEvent*>(e)->timerId()));
          return true;
        }
        break;
      case QEvent::Wheel:
        scaleWheel(static_cast<QWheelEvent*>(e));
        break;
      case QEvent::Show:
        // A box opened over another box comes up beneath it otherwise. Raised once it is on the page (the
        // posted call runs in the box's own loop), and given the keyboard as the desktop gives it.
        if (auto* box = qobject_cast<QDialog*>(watched); box && box->isWindow()) {
          QMetaObject::invokeMethod(
              box,
              [box] {
                box->raise();
                box->activateWindow();
              },
              Qt::QueuedConnection);
        } else if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow()) {
          lastShown_ = w;
        }
        break;
      case QEvent::Hide:
        // A page has no window manager to hand the keyboard on when a box closes: the box open below it, or
        // else the window shown last, takes it, as the desktop's would.
        if (auto* box = qobject_cast<QDialog*>(watched); box && box->isWindow())
          QMetaObject::invokeMethod(this, [this] { activateNext(); }, Qt::QueuedConnection);
        break;
      default:
        break;
    }
    return false;
  }

private:
  void activateNext() {
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible())
      return;
    QWidget* next = QApplication::activeModalWidget();
    if (!next)
      next = lastShown_;
    if (next && next->isVisible()) {
      next->raise();
      next->activateWindow();
    }
  }

  QPointer<QWidget> lastShown_;

  // The browser gives the wheel in pixels, and Qt passes them on as the angle: a notch of the wheel is
  // 100 pixels in Chromium, where the desktop counts 120. Scaled in place, so the event still travels from
  // the window to the control under the mouse and on to its parents as the browser's own.
  struct Wheel : QWheelEvent {
    static constexpr QPoint QWheelEvent::*angle = &Wheel::m_angleDelta;
  };
  static void scaleWheel(QWheelEvent* e) {
    const QPoint pixels = e->pixelDelta();
    if (pixels.isNull() || e->angleDelta() != pixels)
      return;  // scaled already on its way here, or not the browser's pixels
    e->*Wheel::angle = QPoint(int(std::lround(pixels.x() * 1.2)), int(std::lround(pixels.y() * 1.2)));
  }
};

}  // namespace

std::unique_ptr<QApplication> newQApplication(int& argc, char** argv) {
  // A control whose native window is asked for would become a window of its own on the page.
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  auto app = std::make_unique<QApplication>(argc, argv);
  app->installEventFilter(new PageEvents);  // lives as long as the program, whose end the page sees
  return app;
}

}  // namespace tk::detail
