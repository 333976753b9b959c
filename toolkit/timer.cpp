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
  // Each period is counted from the tick that began it: a tick held up by a busy machine is not
  // made up for by the next one coming early, so a lit arrow (and its cue) always lasts a full period.
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &TTimer::tick);
}

void TTimer::setEnabled(bool on) {
  if (on == enabled_)
    return;
  enabled_ = on;
  if (on && interval_ > 0)
    timer_.start(interval_);
  else
    timer_.stop();
}

void TTimer::setInterval(int ms) {
  if (ms == interval_)
    return;
  interval_ = ms;
  if (!enabled_)
    return;
  if (ms > 0)
    timer_.start(ms);
  else
    timer_.stop();
}

void TTimer::tick() {
  if (enabled_ && interval_ > 0)
    timer_.start(interval_);
  // A tick whose handler is still open (in a message box or the error box of
  // its own failure) holds back further ticks instead of stacking them.
  if (inTick_ || !OnTimer)
    return;
  inTick_ = true;
  guarded(OnTimer);
  inTick_ = false;
}

void TTimer::declare(const ControlDecl& decl) {
  if (decl.interval > 0)
    setInterval(decl.interval);
  setEnabled(false);
}

}  // namespace tk
