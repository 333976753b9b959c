// application.cpp — TApplication: look, forms, event loop, activation record, error box.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/application.h"

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <utility>

#include "toolkit/accessible.h"
#include "toolkit/colors.h"
#include "toolkit/errors.h"
#include "toolkit/fonts.h"
#include "toolkit/form.h"
#include "toolkit/placement.h"

#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tk {

TApplication* Application = nullptr;

namespace {

#ifdef Q_OS_UNIX
// The handler only writes the signal's number down the pipe; the event loop
// reads it. The write end never blocks: a full pipe already says enough.
int signalPipe[2] = {-1, -1};
void onSignal(int sig) {
  const char c = char(sig);
  [[maybe_unused]] auto n = ::write(signalPipe[0], &c, 1);
}
#endif
}  // namespace

TApplication::TApplication(int& argc, char** argv) : ownedApp_(std::make_unique<QApplication>(argc, argv)) {
  Application = this;
  setUpLook();
  WatchSignals();
}

TApplication::TApplication() {
  Q_ASSERT(qApp);
  Application = this;
  setUpLook();
}

TApplication::~TApplication() {
  DestroyForms();
  if (Application == this)
    Application = nullptr;
#ifdef Q_OS_UNIX
  if (ownedApp_ && endedBy_) {
    // Ended by a signal: once everything is down, end the way the signal
    // would have, so whoever sent it (a shell, a service manager) sees that.
    ownedApp_.reset();
    ::signal(endedBy_, SIG_DFL);
    ::raise(endedBy_);
  }
#endif
}

void TApplication::setUpLook() {
  installFontSubstitutes();
  static bool factoryInstalled = false;
  if (!std::exchange(factoryInstalled, true))
    QAccessible::installFactory(accessibleFactory);
  QApplication::setQuitOnLastWindowClosed(false);
  // The classic look: flat grey faces, 3-D edges, pointed slider thumbs.
  if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows")))
    QApplication::setStyle(classic);
  QPalette pal = QApplication::style()->standardPalette();
  pal.setColor(QPalette::Window, clBtnFace);
  pal.setColor(QPalette::Button, clBtnFace);
  pal.setColor(QPalette::WindowText, clWindowText);
  pal.setColor(QPalette::ButtonText, clWindowText);
  pal.setColor(QPalette::Light, clBtnHighlight);
  pal.setColor(QPalette::Dark, clBtnShadow);
  QApplication::setPalette(pal);
  QApplication::setFont(windowFont(11));
}

void TApplication::WatchSignals() {
#ifdef Q_OS_UNIX
  // The system asks the program to end (a terminal's Ctrl+C, a service
  // manager, a shutdown): it ends at once, without a box, even while a box
  // waits for a player who may not be there. The games keep nothing to save.
  if (signalPipe[0] < 0) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
      return;
    ::fcntl(signalPipe[0], F_SETFL, ::fcntl(signalPipe[0], F_GETFL) | O_NONBLOCK);
  }
  auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [this] {
    char c = 0;
    if (::read(signalPipe[1], &c, 1) == 1)
      EndBySignal(static_cast<unsigned char>(c));
  });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGHUP, SIGINT})
    ::sigaction(sig, &sa, nullptr);
#endif
}

void TApplication::EndBySignal(int sig) {
  if (!endedBy_)
    endedBy_ = sig;
  terminated_ = true;
  // Every loop ends, the boxes' own included; what a handler does after its
  // box returns shows nothing more (see Terminated()).
  QCoreApplication::exit(0);
}

void TApplication::setTitle(const QString& title) {
  title_ = title;
  QApplication::setApplicationDisplayName(QString());
}

void TApplication::setDesktopId(const QString& id) {
  // WM_CLASS on X11 takes its class from the application name, the Wayland
  // app id from the desktop file name: both name the desktop entry.
  QApplication::setApplicationName(id);
  QGuiApplication::setDesktopFileName(id);
}

void TApplication::setIcon(const QIcon& icon) {
  icon_ = icon;
  QApplication::setWindowIcon(icon);
}

void TApplication::adopt(TForm* form, std::function<void()> clearRef) {
  if (!mainForm_)
    mainForm_ = form;
  else if (form->parentWidget() != mainForm_)
    form->setParent(mainForm_, form->windowFlags() | Qt::Window);
  forms_.emplace_back(form, std::move(clearRef));
}

void TApplication::DestroyForms() {
  // Owned windows go before their owner.
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
    delete it->first.data();
    if (it->second)
      it->second();
  }
  forms_.clear();
  mainForm_ = nullptr;
  record_ = nullptr;
  hiddenWithMain_.clear();
  mainMinimized_ = false;
}

int TApplication::Run() {
  if (!mainForm_)
    return 0;
  mainForm_->Show();
  if (terminated_)
    return 0;
  return QApplication::exec();
}

void TApplication::Terminate() {
  terminated_ = true;
  QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void TApplication::CloseRequested() {
  if (mainForm_ && !terminated_)
    mainForm_->close();
}

void TApplication::formActivated(TForm* form) {
  if (record_ == form)
    return;
  record_ = form;
  if (form->OnActivate)
    guarded(form->OnActivate);
}

void TApplication::mainFormMinimized(bool minimized) {
  if (minimized == std::exchange(mainMinimized_, minimized))
    return;
  if (minimized) {
    for (auto& [form, clear] : forms_)
      if (form && form != mainForm_ && form->isVisible()) {
        hiddenWithMain_.emplace_back(form);
        form->hide();
      }
    return;
  }
  // Back as they were, leaving the focus where the window manager put it.
  for (const QPointer<TForm>& form : std::exchange(hiddenWithMain_, {}))
    if (form && !terminated_) {
      form->setAttribute(Qt::WA_ShowWithoutActivating, true);
      form->showInPlace();
      form->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

void TApplication::formHidden(TForm* form, bool wasActive) {
  // Hidden by the program itself: it does not come back with the main window.
  std::erase(hiddenWithMain_, QPointer<TForm>(form));
  // Hiding the active window hands the focus to the main window.
  if (wasActive && form != mainForm_ && mainForm_ && mainForm_->isVisible()) {
    mainForm_->raise();
    mainForm_->activateWindow();
  }
}

void TApplication::ShowException(const QString& message) {
  const QString text = withFullStop(message);
  if (terminated_)
    return;  // the program is ending: nobody is asked anything more
  if (OnException) {
    OnException(text);
    return;
  }
  QPointer<QWidget> before = QApplication::activeWindow();
  QMessageBox box(QMessageBox::Critical, title_, text, QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  if (QScreen* screen = QApplication::activeWindow() ? QApplication::activeWindow()->screen()
                                                      : QApplication::primaryScreen()) {
    box.adjustSize();
    const QRect area = screen->geometry();
    placeByFrame(&box, [area](QSize outer) { return centredIn(area, outer); });
  }
  box.exec();
  restoreActiveWindow(before);
}

void restoreActiveWindow(QWidget* before) {
  if (before && before->isVisible() && QApplication::activeWindow() != before) {
    before->raise();
    before->activateWindow();
  }
}

void reportException(const std::exception& e) noexcept {
  try {
    const auto* ours = dynamic_cast<const Exception*>(&e);
    const QString message = ours ? ours->message() : QString::fromLocal8Bit(e.what());
    if (Application)
      Application->ShowException(message);
  } catch (...) {
    // The error box itself failed; nothing more can be said.
  }
}

void reportUnknownException() noexcept {
  try {
    if (Application)
      Application->ShowException(QStringLiteral("Unknown error"));
  } catch (...) {
  }
}

}  // namespace tk
