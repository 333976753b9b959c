// trackbar.cpp — TTrackBar on QSlider.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/trackbar.h"

namespace tk {

TTrackBar::TTrackBar(QWidget* parent, const char* name) : QSlider(Qt::Horizontal, parent) {
  if (name)
    setObjectName(QString::fromLatin1(name));
  setFocusPolicy(Qt::StrongFocus);
  setTickPosition(QSlider::TicksBelow);
  setTickInterval(1);
  setSingleStep(1);
  setPageStep(2);
  setTracking(true);
}

void TTrackBar::declare(const ControlDecl& d) {
  setGeometry(d.bounds);
  setRange(d.min, d.max);
  setValue(d.position);
  setTickPosition((d.options & tk::TicksBelow) ? QSlider::TicksBelow : QSlider::NoTicks);
  setVisible(!(d.options & tk::Hidden));
  if (!d.caption.isEmpty())
    setAccessibleName(d.caption);
}

}  // namespace tk
