// windows/screenreader.cpp — the system's screen reader flag, asked afresh every time and followed by its broadcast.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include "toolkit/screenreader.h"

namespace tk {

bool screenReaderRunning() {
  BOOL running = FALSE;
  return SystemParametersInfoW(SPI_GETSCREENREADER, 0, &running, 0) && running;
}

namespace {

// Setting the flag with SPIF_SENDCHANGE broadcasts WM_SETTINGCHANGE to the top-level windows; a program that
// sets it without that is still heard, since screenReaderRunning() asks afresh.
class Watcher final : public QAbstractNativeEventFilter {
public:
  bool running = screenReaderRunning();
  std::function<void(bool)> onChange;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    const MSG* msg = static_cast<const MSG*>(message);
    if (type == "windows_generic_MSG" && msg->message == WM_SETTINGCHANGE && msg->wParam == SPI_SETSCREENREADER &&
        screenReaderRunning() != running) {
      running = !running;
      if (onChange)
        onChange(running);
    }
    return false;
  }
};

Watcher* watcher = nullptr;

}  // namespace

void watchScreenReader(std::function<void(bool)> onChange) {
  const bool first = !watcher;
  if (first) {
    watcher = new Watcher;  // lives as long as the program
    if (QCoreApplication* app = QCoreApplication::instance())
      app->installNativeEventFilter(watcher);
  }
  watcher->onChange = std::move(onChange);
  // One that already runs is told of at once, so the first cue finds the sound ready.
  if (first && watcher->running && watcher->onChange)
    watcher->onChange(true);
}

}  // namespace tk
