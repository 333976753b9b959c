// form.h — TForm: a top-level window loaded from its description, with the window events games handle.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <span>

#include "toolkit/declare.h"
#include "toolkit/keys.h"
#include "toolkit/pushbutton.h"

namespace tk {

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

class TForm;

// The program that the forms belong to, as a form sees it: the application
// object is one, and tells the forms so (setFormHost).
class FormHost {
public:
  virtual TForm* MainForm() const = 0;
  // The program is ending: no window is shown any more.
  virtual bool Terminated() const = 0;
  virtual void Terminate() = 0;
  // A close of the program as a whole: becomes a close of the main form.
  virtual void CloseRequested() = 0;
  // Records `form` as the window last active; true when it was not, and the form then runs OnActivate.
  virtual bool formActivated(TForm* form) = 0;
  virtual void formHidden(TForm* form, bool wasActive) = 0;
  virtual void mainFormMinimized(bool minimized) = 0;

protected:
  ~FormHost() = default;
};

// Without a host a form stands alone: it is its own main window.
void setFormHost(FormHost* host);
FormHost* formHost();

class TForm : public QWidget {
  Q_OBJECT
public:
  explicit TForm(const char* name = nullptr);
  ~TForm() override;

  // Applies the window description: the form, then each control row in
  // stacking order (bottom first), then the tab order.
  void load(const FormDecl& form, std::span<const ControlDecl> controls);

  QString Caption() const { return windowTitle(); }
  BorderStyle Border() const { return border_; }
  unsigned BorderIcons() const { return borderIcons_; }
  QPoint DesignedPosition() const { return designedPos_; }

  // Visible, raised and activated; at the designed position the first time.
  void Show();
  // Hides; if this was the active window, the main form takes the focus.
  void Hide();
  // Runs the close handler and its outcome, as the close box does. The
  // program's own close: it never stands for a close of the whole program.
  void Close();
  bool Visible() const { return isVisible(); }

  // The button that Enter presses from anywhere in the window.
  void setDefaultButton(TButton* button) { defaultButton_ = button; }

  std::function<void()> OnActivate;
  std::function<void(TCloseAction&)> OnClose;
  std::function<void(Word& key, TShiftState shift)> OnKeyDown;
  std::function<void(TShiftState shift, QPoint pos, bool& handled)> OnMouseWheelDown;
  std::function<void(TShiftState shift, QPoint pos, bool& handled)> OnMouseWheelUp;

  // Rotation (in 1/8 degree units) kept between turns until it makes a notch.
  int WheelAccumulator() const { return wheelAccumulator_; }

  static Word virtualKey(const QKeyEvent* event);
  static TShiftState shiftState(Qt::KeyboardModifiers modifiers);

  // Shown where it stands, without being raised or activated; the taskbar
  // entry as the window's role asks.
  void showInPlace();

protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  void applyWindowFlags(bool isMain);

  BorderStyle border_ = BorderStyle::bsSingle;
  unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  QPoint designedPos_;
  bool shownOnce_ = false;
  bool closing_ = false;
  bool ownClose_ = false;
  int wheelAccumulator_ = 0;
  QPointer<TButton> defaultButton_;
};

}  // namespace tk
