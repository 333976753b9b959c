// trackbar.h — TTrackBar: a horizontal slider with ticks below and a thumb pointing down.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QSlider>

#include "toolkit/declare.h"

namespace tk {

class TTrackBar : public QSlider, public Declarable {
  Q_OBJECT
public:
  explicit TTrackBar(QWidget* parent, const char* name = nullptr);

  int Position() const { return value(); }
  void setPosition(int position) { setValue(position); }
  int Max() const { return maximum(); }

  void declare(const ControlDecl& decl) override;
};

}  // namespace tk
