// placement.cpp — window placement by the outer frame.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace tk {

QPoint fitWithin(QPoint designed, QSize outer, QRect area) {
  // Right and bottom first, then left and top: a window larger than the area
  // ends with its top-left corner inside.
  const int x = std::max(area.left(), std::min(designed.x(), area.left() + area.width() - outer.width()));
  const int y = std::max(area.top(), std::min(designed.y(), area.top() + area.height() - outer.height()));
  return {x, y};
}

QPoint centredIn(QRect area, QSize outer) {
  return {area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2};
}

namespace {

QMargins frameOf(const QWidget* w) {
  return w && w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
}

bool isFrame(QMargins m) {
  return m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0;
}

// The last frame the window manager gave a window of ours.
QMargins lastFrame;

// How long after a window is first on the screen a move that puts it elsewhere is still the window manager's.
constexpr int kSettleMs = 500;

// Watches one window until the window system has shown it with its frame and
// settled it, placing it again whenever the frame it was placed by turns out
// different or the window manager puts it elsewhere.
class FramePlacer : public QObject {
public:
  FramePlacer(QWidget* window, std::function<QPoint(QSize)> where, QMargins guess)
      : QObject(window), window_(window), where_(std::move(where)), used_(guess) {
    window_->installEventFilter(this);
    window_->move(target(used_));  // before the native window exists: the outer corner
    window_->winId();
    if (QWindow* handle = window_->windowHandle())
      handle->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Show:
      case QEvent::Resize:
      case QEvent::Move:
        replace();
        break;
      case QEvent::Expose:
        if (watched == window_->windowHandle() && window_->windowHandle()->isExposed() && !settling_) {
          // On the screen: the window manager has framed it by now. Where it put the window may still be on
          // its way (a busy window manager tells the position after the first expose), so moves go on being
          // mended for a moment; after that a move is the player's.
          settling_ = true;
          replace();
          QTimer::singleShot(kSettleMs, this, &QObject::deleteLater);
        }
        break;
      default:
        break;
    }
    return false;
  }

private:
  QPoint target(QMargins m) const {
    return where_(window_->size().grownBy(m));
  }
  void replace() {
    if (!window_->isVisible())
      return;
    const QMargins read = frameOf(window_);
    // No frame where one was guessed is one not made yet (KWin frames a
    // window after it is shown); and a frame is never smaller than what it
    // holds: while KWin is still making one under XWayland, Qt reads it as
    // 1x1 and gives negative margins. Either way the frame guessed or last
    // known stands.
    const bool known = (!read.isNull() || used_.isNull()) && isFrame(read);
    const QMargins m = known ? read : used_;
    if (known && !read.isNull())
      lastFrame = read;
    const QPoint want = target(m);
    const QPoint now = window_->geometry().topLeft() - QPoint(m.left(), m.top());
    used_ = m;
    if (now != want)
      window_->setGeometry(QRect(want + QPoint(m.left(), m.top()), window_->size()));
  }

  QWidget* window_;
  std::function<QPoint(QSize)> where_;
  QMargins used_;
  bool settling_ = false;
};

}  // namespace

void placeByFrame(QWidget* window, std::function<QPoint(QSize outer)> where) {
  // A Wayland client cannot place its windows: the compositor does. Moving
  // one all the same as it opened (under Qt 6.8's decoration on GNOME 48)
  // had its owner drawn with a second title bar inside itself.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    return;
  const QObjectList children = window->children();
  for (QObject* child : children)
    if (auto* old = dynamic_cast<FramePlacer*>(child))
      delete old;  // not one of the window's controls: safe while iterating a copy
  // The window's own frame, else that of the active window, else of any
  // shown one (between two boxes none is active), else the last one seen.
  QMargins guess = frameOf(window);
  if (guess.isNull() || !isFrame(guess))
    guess = frameOf(QApplication::activeWindow());
  const QWidgetList shown = QApplication::topLevelWidgets();
  for (QWidget* other : shown)
    if ((guess.isNull() || !isFrame(guess)) && other != window && other->isVisible())
      guess = frameOf(other);
  if (guess.isNull() || !isFrame(guess))
    guess = lastFrame;
  new FramePlacer(window, std::move(where), guess);
}


}  // namespace tk
