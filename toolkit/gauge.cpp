// gauge.cpp — TGauge painting and value rules.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/gauge.h"

#include <QPainter>
#include <algorithm>

#include "toolkit/colors.h"

namespace tk {

TGauge::TGauge(QWidget* parent, const char* name) : QProgressBar(parent), fore_(clBlack), back_(clWhite) {
  if (name)
    setObjectName(QString::fromLatin1(name));
  setRange(0, 100);
  setValue(0);
  setTextVisible(false);
  setFocusPolicy(Qt::NoFocus);
}

void TGauge::setProgress(int v) {
  // QProgressBar ignores a value outside its range, so without the clamp an overshoot would leave
  // the old value standing.
  v = std::clamp(v, minimum(), maximum());
  if (v == value())
    return;
  setValue(v);
  // Paints before returning, so a caller that keeps the event loop busy still shows its progress.
  repaint();
}

void TGauge::setForeColor(const QColor& c) {
  fore_ = c;
  update();
}

void TGauge::setBackColor(const QColor& c) {
  back_ = c;
  update();
}

// Doubling the numerator and adding the span rounds halves up: width 52 leaves 50 inside the
// frame, and 33 of 0..100 gives (3300 + 100) / 200 = 17.
int TGauge::FilledWidth() const {
  const int inner = std::max(0, width() - 2);
  const int span = maximum() - minimum();
  if (span <= 0)
    return 0;
  // Rounded to the nearest pixel.
  return int((qint64(inner) * (value() - minimum()) * 2 + span) / (2 * qint64(span)));
}

void TGauge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  p.fillRect(r.adjusted(1, 1, -1, -1), back_);
  const int filled = FilledWidth();
  if (filled > 0)
    p.fillRect(QRect(1, 1, filled, r.height() - 2), fore_);
  p.setPen(clBlack);
  // A one-pixel pen draws one pixel beyond the rectangle's size, hence the shrink.
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

void TGauge::declare(const ControlDecl& d) {
  setGeometry(d.bounds);
  // The range comes before the position, which is clamped to it; bounds not in ascending order
  // keep the current range.
  if (d.max > d.min)
    setRange(d.min, d.max);
  setValue(std::clamp(d.position, minimum(), maximum()));
  if (d.foreColor)
    setForeColor(*d.foreColor);
  if (d.color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, *d.color);
    setPalette(pal);
  }
  setVisible(!(d.options & tk::Hidden));
}

}  // namespace tk
