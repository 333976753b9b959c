// application.cpp — TApplication: forms, event loop, activation record, error box.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/application.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <utility>

#include "toolkit/accessible.h"
#include "toolkit/display.h"
#include "toolkit/ending.h"
#include "toolkit/errors.h"
#include "toolkit/form.h"
#include "toolkit/look.h"
#include "toolkit/messagebox.h"

namespace tk {

TApplication* Application = nullptr;

namespace {

}  // namespace

TApplication::TApplication(int& argc, char** argv) : ownedApp_(detail::newQApplication(argc, argv)) {
  setUp();
  WatchSignals();
}

TApplication::TApplication() {
  Q_ASSERT(qApp);
  setUp();
}

TApplication::~TApplication() {
  DestroyForms();
  if (Application == this) {
    Application = nullptr;
    setFormHost(nullptr);
    setFailureReporter({});
  }
  if (ownedApp_ && endedBy_) {
    ownedApp_.reset();
    endAsSignalled(endedBy_);
  }
}

void TApplication::setUp() {
  Application = this;
  setFormHost(this);
  setFailureReporter([this](const QString& message) { ShowException(message); });
  applyClassicLook();
  installAccessibility();
  QApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::WatchSignals() {
  watchEndRequests(this, {
      // A signal (a terminal's Ctrl+C, a service manager, a shutdown): the program ends at once, without a
      // box, even while a box waits for a player who may not be there. The games keep nothing to save.
      .onSignal = [this](int sig) { EndBySignal(sig); },
      // Log-off or shutdown on Windows: the game ends as a close of its main window would, its farewell
      // included, and then ends whatever that handler decided.
      .onSessionEnd =
          [this] {
            CloseRequested();
            if (!terminated_)
              Terminate();
          },
  });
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
  withMain_.clear();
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
  QMetaObject::invokeMethod(
      qApp,
      [] {
        QCoreApplication::exit(0);
        announceEnd();
      },
      Qt::QueuedConnection);
}

void TApplication::CloseRequested() {
  if (mainForm_ && !terminated_)
    mainForm_->close();
}

bool TApplication::formActivated(TForm* form) {
  if (record_ == form)
    return false;
  record_ = form;
  return true;
}

void TApplication::mainFormMinimized(bool minimized) {
  std::vector<TForm*> others;
  for (auto& [form, clear] : forms_)
    if (form && form != mainForm_)
      others.push_back(form);
  withMain_.mainMinimized(minimized, others, terminated_);
}

void TApplication::formHidden(TForm* form, bool wasActive) {
  withMain_.forget(form);
  // Hiding the active window hands the focus to the main window.
  if (wasActive && form != mainForm_ && mainForm_ && mainForm_->isVisible()) {
    mainForm_->raise();
    mainForm_->activateWindow();
  }
}

void TApplication::ShowException(const QString& message) {
  const QString text = withFullStop(message);
  runModalBox([&]() -> QDialog* {
    // The tests' hook stands in for the box; a copy runs, as a hook may replace itself.
    if (const auto hook = OnException) {
      hook(text);
      return nullptr;
    }
    return new QMessageBox(QMessageBox::Critical, title_, text, QMessageBox::Ok);
  });
}

}  // namespace tk
