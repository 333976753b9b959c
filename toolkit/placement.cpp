// placement.cpp — window placement by the outer frame, and the taskbar hint on X11.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/placement.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

#ifdef TK_HAVE_XCB
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>
#endif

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

// Watches one window until the window system has shown it with its frame,
// placing it again whenever the frame it was placed by turns out different.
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
        if (watched == window_->windowHandle() && window_->windowHandle()->isExposed()) {
          // On the screen: the window manager has framed it by now.
          replace();
          deleteLater();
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
    const QMargins m = frameOf(window_);
    const QPoint want = target(m);
    const QPoint now = window_->geometry().topLeft() - QPoint(m.left(), m.top());
    if (m == used_ && now == want)
      return;
    used_ = m;
    if (now != want)
      window_->setGeometry(QRect(want + QPoint(m.left(), m.top()), window_->size()));
  }

  QWidget* window_;
  std::function<QPoint(QSize)> where_;
  QMargins used_;
};

}  // namespace

void placeByFrame(QWidget* window, std::function<QPoint(QSize outer)> where) {
  const QObjectList children = window->children();
  for (QObject* child : children)
    if (auto* old = dynamic_cast<FramePlacer*>(child))
      delete old;  // not one of the window's controls: safe while iterating a copy
  QMargins guess = frameOf(window);
  if (guess.isNull())
    guess = frameOf(QApplication::activeWindow());
  new FramePlacer(window, std::move(where), guess);
}

#ifdef TK_HAVE_XCB
namespace {

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
  const auto cookie = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

}  // namespace

void askNoTaskbarEntry(QWidget* window, bool skip) {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c)
    return;
  const auto win = xcb_window_t(window->winId());
  const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
  const xcb_atom_t skipTaskbar = internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR");
  if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
    return;
  if (!window->isVisible()) {
    // Not mapped yet: the window manager reads the state when it maps the
    // window, and Qt keeps atoms it did not set itself.
    std::vector<xcb_atom_t> atoms;
    const auto cookie = xcb_get_property(c, 0, win, state, XCB_ATOM_ATOM, 0, 64);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr)) {
      if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
      }
      std::free(reply);
    }
    std::erase(atoms, skipTaskbar);
    if (skip)
      atoms.push_back(skipTaskbar);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                        atoms.data());
  } else {
    // Mapped: the window manager owns the state; ask it (EWMH _NET_WM_STATE).
    xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr);
    if (!geo)
      return;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = win;
    ev.type = state;
    ev.data.data32[0] = skip ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    ev.data.data32[1] = skipTaskbar;
    ev.data.data32[3] = 1;  // from an application
    xcb_send_event(c, 0, geo->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    std::free(geo);
  }
  xcb_flush(c);
}
#else
void askNoTaskbarEntry(QWidget*, bool) {}
#endif

}  // namespace tk
