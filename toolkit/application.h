// application.h — TApplication: title, icon, forms, event loop, activation record and the error box.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/boundary.h"
#include "toolkit/form.h"
#include "toolkit/windowgroup.h"

class QApplication;
class QWidget;

namespace tk {

class TApplication : public QObject, public FormHost {
  Q_OBJECT
public:
  // The program's own object: creates the Qt application from the command line.
  TApplication(int& argc, char** argv);
  // Attaches to a QApplication that already exists (tests).
  TApplication();
  ~TApplication() override;

  void Initialize() {}

  QString Title() const { return title_; }
  void setTitle(const QString& title);
  // The program's desktop identity (reverse-DNS, the desktop entry's name);
  // set it before the first window is created.
  void setDesktopId(const QString& id);
  void setIcon(const QIcon& icon);
  QIcon Icon() const { return icon_; }

  // Creates a form; the first one created becomes the main form. ref is
  // cleared again by DestroyForms().
  template <class F>
  void CreateForm(F*& ref) {
    ref = new F();
    adopt(ref, [&ref] { ref = nullptr; });
  }
  TForm* MainForm() const override { return mainForm_; }

  // Shows the main form at its declared position and runs the event loop.
  int Run();
  // Posts a quit request; the loop ends when it takes it. No close handlers run.
  void Terminate() override;
  // Once the program is ending, no box opens and no window is shown any more.
  bool Terminated() const override { return terminated_; }

  // A close request for the program as a whole (a taskbar's close, or the
  // window system's close of the window shown while the main form is
  // hidden): becomes a close of the main form, even while it is hidden.
  void CloseRequested() override;

  // SIGTERM, SIGINT and SIGHUP end the program at once (see ending.h):
  // every event loop, the modal boxes' included, ends; no close handler runs
  // and no box opens. The program then ends by that signal. On Windows the
  // end of the session (log-off, shutdown) is a close of the main form
  // instead. Called by the program's own application object;
  // tests call it to watch signals too.
  void WatchSignals();
  void EndBySignal(int sig);
  int EndedBySignal() const { return endedBy_; }

  // Opens the error box for a failure that ended a handler.
  void ShowException(const QString& message);
  // Hook for tests: replaces the modal error box.
  std::function<void(const QString&)> OnException;

  // The form that last had the keyboard focus; message boxes never change it.
  TForm* ActivationRecord() const { return record_; }

  // Deletes every form (tests build fresh windows per case).
  void DestroyForms();

  // Called by forms.
  bool formActivated(TForm* form) override;
  void formHidden(TForm* form, bool wasActive) override;
  // The main form was minimised or brought back: the other shown windows go
  // and come back with it.
  void mainFormMinimized(bool minimized) override;

private:
  void adopt(TForm* form, std::function<void()> clearRef);
  void setUp();

  std::unique_ptr<QApplication> ownedApp_;
  QString title_;
  QIcon icon_;
  TForm* mainForm_ = nullptr;
  QPointer<TForm> record_;
  std::vector<std::pair<QPointer<TForm>, std::function<void()>>> forms_;
  bool terminated_ = false;
  int endedBy_ = 0;
  WindowGroup withMain_;
};

extern TApplication* Application;

}  // namespace tk
