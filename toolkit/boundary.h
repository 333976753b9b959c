// boundary.h — the handler boundary: a failure ends the handler that raised it and is reported in the error box.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <QPointer>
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

// Runs a handler of `owner` inside the boundary, from the owner's event code. It runs a copy, so a
// handler that replaces itself, or deletes its owner and itself with it, still runs to its end (and
// what a handler keeps belongs in its form, not in its closure). False when the handler deleted its
// owner: the caller then touches nothing of it.
template <class... Params, class... Args>
bool runHandler(QObject* owner, const std::function<void(Params...)>& handler, Args&&... args) noexcept {
  if (!handler)
    return true;
  const QPointer<QObject> alive(owner);
  guarded([&] {
    const std::function<void(Params...)> running = handler;
    running(std::forward<Args>(args)...);
  });
  return !alive.isNull();
}

}  // namespace tk
