// look.cpp — flat grey faces, 3-D edges and pointed slider thumbs on Qt's Windows style.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/look.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "toolkit/colors.h"
#include "toolkit/fonts.h"

namespace tk {

void applyClassicLook() {
  installFontSubstitutes();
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

}  // namespace tk
