// boundary.h — the handler boundary: a failure ends the handler that raised it and is reported in the error box.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <exception>
#include <functional>
#include <utility>

namespace tk {

// Who shows the error box for a failure: the application object while it
// exists. Without one a failure is dropped.
void setFailureReporter(std::function<void(const QString& message)> reporter);

// Reports a failure through the reporter; nothing escapes from here.
void reportFailure(const QString& message) noexcept;
void reportException(const std::exception& e) noexcept;
void reportUnknownException() noexcept;

// Runs fn; an exception ends it and opens the error box. Nothing escapes into
// Qt's event loop.
template <class Fn, class... Args>
void guarded(Fn&& fn, Args&&... args) noexcept {
  try {
    std::forward<Fn>(fn)(std::forward<Args>(args)...);
  } catch (const std::exception& e) {
    reportException(e);
  } catch (...) {
    reportUnknownException();
  }
}

}  // namespace tk
