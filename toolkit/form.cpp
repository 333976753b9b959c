// form.cpp — TForm: window flags, declared layout, activation, close and input events.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <utility>
#include <vector>

#include "toolkit/boundary.h"
#include "toolkit/fonts.h"
#include "toolkit/placement.h"
#include "toolkit/pushbutton.h"
#include "toolkit/taskbar.h"

namespace tk {

namespace {
FormHost* theHost = nullptr;
}  // namespace

void setFormHost(FormHost* host) {
  theHost = host;
}

FormHost* formHost() { return theHost; }

TForm::TForm(const char* name) : QWidget(nullptr) {
  if (name)
    setObjectName(QString::fromLatin1(name));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setAttribute(Qt::WA_QuitOnClose, false);
}

TForm::~TForm() = default;

void TForm::applyWindowFlags(bool isMain) {
  Qt::WindowFlags f = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
  const bool sysMenu = borderIcons_ & biSystemMenu;
  if (border_ == BorderStyle::bsToolWindow) {
    // A tool window's caption holds the close box alone. It stays a normal
    // window to the window system, so it activates like the others.
    f |= Qt::Window;
    if (sysMenu)
      f |= Qt::WindowCloseButtonHint;
  } else {
    f |= Qt::Window;
    if (sysMenu) {
      f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (borderIcons_ & biMinimize)
        f |= Qt::WindowMinimizeButtonHint;
      if (borderIcons_ & biMaximize)
        f |= Qt::WindowMaximizeButtonHint;
    }
  }
  // Every window but the main one belongs to it: one taskbar entry, and
  // minimising the main window takes the others along.
  QWidget* owner = (isMain || !theHost) ? nullptr : theHost->MainForm();
  if (owner != parentWidget())
    setParent(owner, f);
  else
    setWindowFlags(f);
}

void TForm::load(const FormDecl& form, std::span<const ControlDecl> controls) {
  border_ = form.border;
  borderIcons_ = form.borderIcons;
  designedPos_ = form.position;
  const bool isMain = theHost && (!theHost->MainForm() || theHost->MainForm() == this);
  applyWindowFlags(isMain);
  setWindowTitle(form.caption);
  setFixedSize(form.clientSize);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, form.color);
  if (form.font.color)
    pal.setColor(QPalette::WindowText, *form.font.color);
  setPalette(pal);
  setAutoFillBackground(true);
  setFont(windowFont(form.font.height ? form.font.height : 11));

  std::vector<std::pair<int, QWidget*>> tabs;
  for (const ControlDecl& row : controls) {
    QObject* obj = findChild<QObject*>(QString::fromLatin1(row.name));
    auto* declarable = dynamic_cast<Declarable*>(obj);
    Q_ASSERT_X(declarable, "TForm::load", row.name);
    if (!declarable)
      continue;
    declarable->declare(row);
    if (auto* w = qobject_cast<QWidget*>(obj)) {
      w->raise();
      if (row.tabOrder >= 0)
        tabs.emplace_back(row.tabOrder, w);
    }
  }
  std::sort(tabs.begin(), tabs.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < tabs.size(); ++i)
    setTabOrder(tabs[i - 1].second, tabs[i].second);
}

void TForm::Show() {
  if (theHost && theHost->Terminated())
    return;  // a handler unwinding after the end shows nothing more
  if (!shownOnce_) {
    shownOnce_ = true;
    // At the designed place, unless the screen is too small to hold it there.
    const QPoint designed = designedPos_;
    placeByFrame(this, [designed](QSize outer) {
      QScreen* screen = QGuiApplication::screenAt(designed);
      if (!screen)
        screen = QGuiApplication::primaryScreen();
      return screen ? fitWithin(designed, outer, screen->availableGeometry()) : designed;
    });
  }
  showInPlace();
  raise();
  activateWindow();
}

void TForm::showInPlace() {
  // The main window carries the program's taskbar entry; another window
  // carries it only while the main window is hidden.
  if (theHost && theHost->MainForm() && theHost->MainForm() != this)
    askNoTaskbarEntry(this, theHost->MainForm()->isVisible());
  // Not show(): that takes the platform's default state, which in a browser's page is full screen.
  setVisible(true);
}

void TForm::changeEvent(QEvent* e) {
  if (e->type() == QEvent::WindowStateChange && theHost && theHost->MainForm() == this)
    theHost->mainFormMinimized(isMinimized());
  QWidget::changeEvent(e);
}

void TForm::Hide() {
  const bool wasActive = isActiveWindow();
  hide();
  if (theHost)
    theHost->formHidden(this, wasActive);
}

void TForm::Close() {
  QPointer<TForm> self(this);
  const bool outer = std::exchange(ownClose_, true);
  close();
  if (self)
    ownClose_ = outer;
}

bool TForm::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && theHost && theHost->formActivated(this) &&
      !runHandler(this, OnActivate))
    return true;  // the handler deleted this form
  return QWidget::event(e);
}

void TForm::closeEvent(QCloseEvent* e) {
  e->ignore();  // hiding and ending are ours to do
  if (closing_)
    return;  // a second close while the handler's box is open
  const bool isMain = theHost && theHost->MainForm() == this;
  // While the main window is hidden, the window shown in its place carries
  // the program's taskbar entry; the window system's close of it (Alt+F4, a
  // taskbar's close) is a close of the whole program. Any close but the
  // program's own Close() is the window system's: Qt 6.4 on Wayland passes
  // the compositor's close on as QWindow::close(), unmarked as spontaneous.
  if (!isMain && !ownClose_ && theHost && theHost->MainForm() &&
      !theHost->MainForm()->isVisible()) {
    theHost->CloseRequested();
    return;
  }
  TCloseAction action = isMain ? TCloseAction::caFree : TCloseAction::caHide;
  closing_ = true;
  if (!runHandler(this, OnClose, action))
    return;  // the handler deleted this form
  if (isMain && action != TCloseAction::caNone && action != TCloseAction::caMinimize) {
    // closing_ stays set: the program is ending and says goodbye once.
    hide();
    theHost->Terminate();
    return;
  }
  closing_ = false;
  switch (action) {
    case TCloseAction::caHide:
    case TCloseAction::caFree:
      Hide();
      break;
    case TCloseAction::caMinimize:
      showMinimized();
      break;
    case TCloseAction::caNone:
      break;
  }
}

Word TForm::virtualKey(const QKeyEvent* event) {
  const int k = event->key();
  switch (k) {
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    default: break;
  }
  if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
    return Word(k);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
    return Word(0x70 + (k - Qt::Key_F1));
  return 0;
}

TShiftState TForm::shiftState(Qt::KeyboardModifiers m) {
  TShiftState s;
  if (m & Qt::ShiftModifier)
    s |= ssShift;
  if (m & Qt::AltModifier)
    s |= ssAlt;
  if (m & Qt::ControlModifier)
    s |= ssCtrl;
  return s;
}

void TForm::keyPressEvent(QKeyEvent* e) {
  // Accepted first: Qt then passes the press to no one else, nor looks at a form its handler deleted.
  e->accept();
  Word key = virtualKey(e);
  if (key != 0 && !runHandler(this, OnKeyDown, key, shiftState(e->modifiers())))
    return;  // the handler deleted this form
  if (key == VK_RETURN && defaultButton_ && defaultButton_->isEnabled() && defaultButton_->isVisible())
    defaultButton_->click();
}

void TForm::wheelEvent(QWheelEvent* e) {
  e->accept();
  // One event per 120 units; partial turns wait in the sum, and turns the
  // other way count against it.
  // Qt on X11 turns a vertical notch with Alt held into a horizontal one;
  // the modifier keys must not matter, so take it from whichever axis has it.
  const QPoint delta = e->angleDelta();
  const bool swapped = (e->modifiers() & Qt::AltModifier) && delta.y() == 0;
  wheelAccumulator_ += swapped ? delta.x() : delta.y();
  const TShiftState shift = shiftState(e->modifiers());
  const QPoint pos = e->globalPosition().toPoint();
  while (std::abs(wheelAccumulator_) >= 120) {
    const bool down = wheelAccumulator_ < 0;
    wheelAccumulator_ += down ? 120 : -120;
    bool handled = false;
    if (!runHandler(this, down ? OnMouseWheelDown : OnMouseWheelUp, shift, pos, handled))
      return;  // the rest of the turn has no one to go to
  }
}

}  // namespace tk
