// windows/ending.cpp — the end request as the session's end: a native event filter that hears WM_ENDSESSION before Qt's own handling.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ending.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <cstdlib>
#include <memory>

#include <windows.h>

namespace tk {

namespace {

class SessionEndFilter : public QAbstractNativeEventFilter {
public:
  explicit SessionEndFilter(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
    if (type != "windows_generic_MSG")
      return false;
    const MSG* msg = static_cast<const MSG*>(message);
    // The games have nothing to save and never hold the session up. Qt must
    // not see the question either: until it sees the end it would block the
    // input, and the close handler's box could not be answered.
    if (msg->message == WM_QUERYENDSESSION) {
      *result = TRUE;
      return true;
    }
    // A FALSE WM_ENDSESSION says the session goes on after all.
    if (msg->message != WM_ENDSESSION || !msg->wParam)
      return false;
    *result = 0;
    if (!ended_) {
      ended_ = true;
      if (onEnd_)
        onEnd_();
    }
    return true;
  }

private:
  std::function<void()> onEnd_;
  bool ended_ = false;
};

std::unique_ptr<SessionEndFilter> installed;

}  // namespace

void watchEndRequests(QObject*, EndRequestHandlers handlers) {
  std::function<void()> onEnd = std::move(handlers.onSessionEnd);
  auto* app = QCoreApplication::instance();
  if (!app)
    return;
  if (installed)
    app->removeNativeEventFilter(installed.get());
  else  // the filter must not outlive the application it is installed in
    QObject::connect(app, &QObject::destroyed, [] { installed.reset(); });
  installed = std::make_unique<SessionEndFilter>(std::move(onEnd));
  app->installNativeEventFilter(installed.get());
}

// No signal ends a program here; nothing calls this but a port's mistake.
void endAsSignalled(int sig) { std::_Exit(128 + sig); }

void announceEnd() {}  // the loop returns, and the program's body ends it

}  // namespace tk
