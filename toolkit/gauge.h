// gauge.h — TGauge: a horizontal bar with a black frame, a white background and a coloured fill.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QColor>
#include <QProgressBar>

#include "toolkit/declare.h"

namespace tk {

class TGauge : public QProgressBar, public Declarable {
  Q_OBJECT
public:
  explicit TGauge(QWidget* parent, const char* name = nullptr);

  int Progress() const { return value(); }
  // Clamped into MinValue..MaxValue; the held value changes nothing, any
  // other value repaints at once.
  void setProgress(int value);
  int MinValue() const { return minimum(); }
  int MaxValue() const { return maximum(); }

  QColor ForeColor() const { return fore_; }
  void setForeColor(const QColor& c);
  QColor BackColor() const { return back_; }
  void setBackColor(const QColor& c);

  // Width in pixels of the filled part inside the frame.
  int FilledWidth() const;

  void declare(const ControlDecl& decl) override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QColor fore_;
  QColor back_;
};

}  // namespace tk
