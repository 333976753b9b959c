// timer.cpp — TTimer on a precise QTimer.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/timer.h"

#include "toolkit/boundary.h"

namespace tk {

TTimer::TTimer(QObject* owner, const char* name) : QObject(owner) {
  if (name)
    setObjectName(QString::fromLatin1(name));
  timer_.setTimerType(Qt::PreciseTimer);
  // Single shot, restarted at every tick: by default each period is counted from the tick that
  // began it, so a tick held up by a busy machine is not made up for by the next one coming early
  // and a lit arrow (and its cue) always lasts a full period. A timer that keeps time counts from
  // its planned deadlines instead, so lateness never adds up.
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &TTimer::tick);
}

void TTimer::setEnabled(bool on) {
  if (on == enabled_)
    return;
  enabled_ = on;
  if (on && interval_ > 0)
    startPeriod();
  else
    timer_.stop();
}

// A fresh full period from now.
void TTimer::startPeriod() {
  due_ = QDeadlineTimer(interval_, Qt::PreciseTimer);
  timer_.start(interval_);
}

void TTimer::setInterval(int ms) {
  if (ms == interval_)
    return;
  interval_ = ms;
  if (!enabled_)
    return;
  if (ms > 0)
    startPeriod();
  else
    timer_.stop();
}

void TTimer::tick() {
  if (enabled_ && interval_ > 0) {
    if (keepsTime_) {
      do
        due_ += interval_;
      while (due_.hasExpired());
      // Rounded up: a tick never comes before its planned time.
      timer_.start(int((due_.remainingTimeNSecs() + 999999) / 1000000));
    } else {
      startPeriod();
    }
  }
  // A tick whose handler is still open (in a message box or the error box of
  // its own failure) holds back further ticks instead of stacking them.
  if (inTick_ || !OnTimer)
    return;
  inTick_ = true;
  if (runHandler(this, OnTimer))
    inTick_ = false;
}

void TTimer::declare(const ControlDecl& decl) {
  if (decl.interval > 0)
    setInterval(decl.interval);
  setKeepsTime(decl.options & Timekeeper);
  setEnabled(false);
}

}  // namespace tk
