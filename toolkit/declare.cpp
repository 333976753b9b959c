// declare.cpp — the part of a control's row that every visible control shares.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/declare.h"

#include <QWidget>

#include "toolkit/fonts.h"

namespace tk {

void declareWidget(QWidget* w, const ControlDecl& d, QPalette::ColorRole textRole) {
  w->setGeometry(d.bounds);
  if (d.font.height)
    w->setFont(windowFont(d.font.height));
  if (d.font.color) {
    QPalette pal = w->palette();
    pal.setColor(textRole, *d.font.color);
    w->setPalette(pal);
  }
  w->setEnabled(!(d.options & Disabled));
  w->setVisible(!(d.options & Hidden));
}

}  // namespace tk
