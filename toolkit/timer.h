// timer.h — TTimer: an enable-and-interval clock whose ticks run inside the handler boundary.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDeadlineTimer>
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
  // Off (the default): each tick is due a full period after the previous one began, so a late tick
  // delays the rest. On, for a timer that counts time: ticks keep their planned times (the previous
  // deadline plus the period), and periods missed altogether are skipped, not made up.
  bool KeepsTime() const { return keepsTime_; }
  void setKeepsTime(bool on) { keepsTime_ = on; }

  std::function<void()> OnTimer;

  void declare(const ControlDecl& decl) override;

private:
  void startPeriod();
  void tick();

  QTimer timer_;
  QDeadlineTimer due_;  // when the next tick is planned
  int interval_ = 1000;
  bool enabled_ = false;
  bool inTick_ = false;
  bool keepsTime_ = false;
};

}  // namespace tk
