// pushbutton.cpp — push buttons: focus, default-button look, keyboard presses.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/pushbutton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "toolkit/boundary.h"

namespace tk {

// Two push buttons that run their OnClick handler through runHandler whenever clicked fires,
// whether a mouse or a key caused it. Keys pass down a chain: TBitBtn takes the arrows, TButton
// takes Enter, and QPushButton handles the rest, Space included.
TButton::TButton(QWidget* parent, const char* name) : QPushButton(parent) {
  if (name)
    setObjectName(QString::fromLatin1(name));
  setFocusPolicy(Qt::StrongFocus);
  setAutoDefault(true);
  connect(this, &QAbstractButton::clicked, this, [this] { runHandler(this, OnClick); });
}

void TButton::keyPressEvent(QKeyEvent* event) {
  // Enter presses the focused button, as Space does.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void TButton::declare(const ControlDecl& d) {
  declareWidget(this, d, QPalette::ButtonText);
  setText(d.caption);
  setDefault(d.options & tk::DefaultButton);
}

TBitBtn::TBitBtn(QWidget* parent, const char* name) : TButton(parent, name) {}

void TBitBtn::setKind(TBitBtnKind kind) {
  // bkCustom leaves icon and caption alone. bkOK overwrites the caption, so whichever of declare()
  // and setKind() runs last decides the text.
  if (kind == TBitBtnKind::bkOK) {
    setIcon(QIcon(okGlyph()));
    setIconSize(QSize(18, 18));
    setText(QStringLiteral("OK"));
  }
}

void TBitBtn::keyPressEvent(QKeyEvent* event) {
  // Arrow keys move the focus on to the next control instead of scrolling.
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      // Follows the tab order, not the layout on screen; false steps back.
      focusNextPrevChild(false);
      return;
    case Qt::Key_Right:
    case Qt::Key_Down:
      focusNextPrevChild(true);
      return;
    default:
      TButton::keyPressEvent(event);
  }
}

QPixmap okGlyph() {
  QPixmap pm(18, 18);
  // A new pixmap's contents are undefined until filled.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath check;
  check.moveTo(2.5, 9.5);
  check.lineTo(7, 14);
  check.lineTo(15.5, 3.5);
  // The pen reaches at most about 2.4 pixels past the path's points, so the lowest, at y = 14,
  // stays inside the 18-pixel square.
  p.setPen(QPen(QColor(0, 128, 0), 3.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.drawPath(check);
  return pm;
}

}  // namespace tk
