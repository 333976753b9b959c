// trackbar.cpp — TTrackBar on QSlider.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/trackbar.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyle>

namespace tk {

namespace {

// The thumb is 20 pixels long across the channel, as designed; the style
// would size it from the control's height instead.
class TrackBarStyle : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_SliderControlThickness)
      return kThumbLength;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
  static constexpr int kThumbLength = 20;
};

}  // namespace

TTrackBar::TTrackBar(QWidget* parent, const char* name) : QSlider(Qt::Horizontal, parent) {
  if (name)
    setObjectName(QString::fromLatin1(name));
  setFocusPolicy(Qt::StrongFocus);
  setTickPosition(QSlider::TicksBelow);
  setTickInterval(1);
  setSingleStep(1);
  setPageStep(2);
  setTracking(true);
  // The application's style, looked up by name: a proxy owns its base.
  auto* style = new TrackBarStyle(QApplication::style()->name());
  style->setParent(this);
  setStyle(style);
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
