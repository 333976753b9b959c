// boundary.cpp — turns what a handler threw into the error box's message.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/boundary.h"

#include "toolkit/errors.h"

namespace tk {

namespace {
std::function<void(const QString&)>& reporter() {
  static std::function<void(const QString&)> r;
  return r;
}
}  // namespace

void setFailureReporter(std::function<void(const QString& message)> r) {
  reporter() = std::move(r);
}

void reportFailure(const QString& message) noexcept {
  try {
    if (reporter())
      reporter()(message);
  } catch (...) {
    // The error box itself failed; nothing more can be said.
  }
}

void reportException(const std::exception& e) noexcept {
  try {
    const auto* ours = dynamic_cast<const Exception*>(&e);
    reportFailure(ours ? ours->message() : QString::fromLocal8Bit(e.what()));
  } catch (...) {
  }
}

void reportUnknownException() noexcept {
  reportFailure(QStringLiteral("Unknown error"));
}

}  // namespace tk
