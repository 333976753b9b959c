// trackbar.cpp — TTrackBar on QSlider.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/trackbar.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionSlider>

namespace tk {

namespace {

// The thumb is 20 pixels long across the channel, as designed; the style
// would size it from the control's height instead. Tick marks are the classic
// control's: short marks just beyond the thumb's point, not lines that run on
// to the control's edge.
class TrackBarStyle : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_SliderControlThickness)
      return kThumbLength;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_Slider || !slider || slider->orientation != Qt::Horizontal ||
        !(slider->subControls & SC_SliderTickmarks)) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    QStyleOptionSlider rest = *slider;
    rest.subControls &= ~SC_SliderTickmarks;
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    drawTicks(*slider, painter, widget);
  }

  static constexpr int kThumbLength = 20;

private:
  // One mark per position, in line with the thumb's point when it stands there.
  void drawTicks(const QStyleOptionSlider& slider, QPainter* painter, const QWidget* widget) const {
    const int interval = slider.tickInterval > 0 ? slider.tickInterval : qMax(1, slider.pageStep);
    QStyleOptionSlider at = slider;
    painter->save();
    painter->setPen(slider.palette.windowText().color());
    for (int v = slider.minimum; v <= slider.maximum; v += interval) {
      at.sliderPosition = at.sliderValue = v;
      const QRect thumb = subControlRect(CC_Slider, &at, SC_SliderHandle, widget);
      const int x = thumb.left() + (thumb.width() - 1) / 2;
      if (slider.tickPosition & QSlider::TicksBelow)
        painter->drawLine(x, thumb.bottom() + kTickGap, x, thumb.bottom() + kTickGap + kTickLength - 1);
      if (slider.tickPosition & QSlider::TicksAbove)
        painter->drawLine(x, thumb.top() - kTickGap, x, thumb.top() - kTickGap - kTickLength + 1);
      if (v > slider.maximum - interval)
        break;  // no overflow past the last position
    }
    painter->restore();
  }

  static constexpr int kTickGap = 2;     // from the thumb's point to the mark
  static constexpr int kTickLength = 3;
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
