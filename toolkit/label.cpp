// label.cpp — TLabel on QLabel.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/label.h"

#include <QAccessible>
#include <utility>

namespace tk {

// Shows plain text on one line, reports caption changes to accessibility clients, and fits its
// size to the text while autoSize_ is set.
TLabel::TLabel(QWidget* parent, const char* name) : QLabel(parent) {
  if (name)
    setObjectName(QString::fromLatin1(name));
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setWordWrap(false);
  setTextFormat(Qt::PlainText);
  setFocusPolicy(Qt::NoFocus);
  setMargin(0);
  setIndent(0);
}

void TLabel::setCaption(const QString& text) {
  const QString before = this->text();
  if (text == before)
    return;
  setText(text);
  // A screen reader following the label hears the new text.
  QAccessibleTextUpdateEvent event(this, 0, before, text);
  QAccessible::updateAccessibility(&event);
  if (autoSize_)
    fit();
}

void TLabel::setAutoSize(bool on) {
  autoSize_ = on;
  if (on)
    fit();
}

// Measuring text is the program's first use of the fonts, which takes milliseconds: a label not on screen is
// sized when it is first shown (its window shows it, before that window maps), so a window that is not shown at
// start costs nothing before the main window maps.
void TLabel::fit() {
  fitDue_ = !isVisible();
  if (!fitDue_)
    adjustSize();
}

bool TLabel::event(QEvent* e) {
  if (e->type() == QEvent::Show && std::exchange(fitDue_, false) && autoSize_)
    adjustSize();
  return QLabel::event(e);
}

void TLabel::setTransparent(bool on) { setAutoFillBackground(!on); }

void TLabel::declare(const ControlDecl& d) {
  declareWidget(this, d, QPalette::WindowText);
  if (d.color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, *d.color);
    setPalette(pal);
  }
  setTransparent(d.options & tk::Transparent);
  // Bypasses setCaption, which would resize under the previous autoSize_ (initially true);
  // setAutoSize then measures the final text.
  setText(d.caption);
  setAutoSize(d.options & tk::AutoSize);
}

}  // namespace tk
