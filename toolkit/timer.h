// timer.h — TTimer: an enable-and-interval clock whose ticks run inside the handler boundary.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

#include "toolkit/declare.h"

namespace tk {

class TTimer : public QObject, public Declarable {
  Q_OBJECT
public:
  explicit TTimer(QObject* owner, const char* name = nullptr);

  bool Enabled() const { return enabled_; }
  // Enabling starts a fresh full period; writing the held value changes nothing.
  void setEnabled(bool on);
  int Interval() const { return interval_; }
  // A different interval on a running timer starts a fresh full period.
  void setInterval(int ms);

  std::function<void()> OnTimer;

  void declare(const ControlDecl& decl) override;

private:
  void tick();

  QTimer timer_;
  int interval_ = 1000;
  bool enabled_ = false;
  bool inTick_ = false;
};

}  // namespace tk
