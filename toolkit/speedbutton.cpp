// speedbutton.cpp — flat speed button painting and mouse-only clicks.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/speedbutton.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>

#include "toolkit/boundary.h"
#include "toolkit/colors.h"

namespace tk {

// A flat button that takes no focus and draws itself: bare caption at rest, a raised edge under
// the pointer, a sunken one while held down. Enter and leave events keep hover_, the press state
// comes from QAbstractButton, and paintEvent combines the two with the enabled state.
TSpeedButton::TSpeedButton(QWidget* parent, const char* name) : QAbstractButton(parent) {
  if (name)
    setObjectName(QString::fromLatin1(name));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  connect(this, &QAbstractButton::clicked, this, [this] { runHandler(this, OnClick); });
}

void TSpeedButton::enterEvent(QEnterEvent* event) {
  hover_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void TSpeedButton::leaveEvent(QEvent* event) {
  hover_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

// Never pressed from the keyboard, even if focus is forced onto it.
void TSpeedButton::keyPressEvent(QKeyEvent* event) { event->ignore(); }
// The base class would click on releasing Space while the button is down, even if the mouse holds
// it.
void TSpeedButton::keyReleaseEvent(QKeyEvent* event) { event->ignore(); }

void TSpeedButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  const bool down = isDown() && isEnabled();
  if (isEnabled() && (down || hover_)) {
    // Light falls from the top left, so swapping the two colours turns raised into sunken.
    const QColor topLeft = down ? clBtnShadow : clBtnHighlight;
    const QColor bottomRight = down ? clBtnHighlight : clBtnShadow;
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    // Drawn second, so the corners shared with the first pair take this colour.
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  }
  p.setFont(font());
  const int flags = Qt::AlignCenter | Qt::TextSingleLine;
  if (!isEnabled()) {
    // Engraved: highlight offset by one pixel, shadow in place.
    p.setPen(clBtnHighlight);
    // The highlight goes first so that the shadow text covers it where they overlap.
    p.drawText(r.translated(1, 1), flags, text());
    p.setPen(clBtnShadow);
    p.drawText(r, flags, text());
    return;
  }
  p.setPen(palette().color(QPalette::ButtonText));
  // A pressed caption shifts one pixel right and down, moving with the sunken edge.
  p.drawText(down ? r.translated(1, 1) : r, flags, text());
}

void TSpeedButton::declare(const ControlDecl& d) {
  declareWidget(this, d, QPalette::ButtonText);
  setText(d.caption);
}

}  // namespace tk
