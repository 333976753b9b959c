// windowgroup.h — the windows that go to the taskbar with a minimised main window and come back with it.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPointer>
#include <span>
#include <vector>

namespace tk {

class TForm;

class WindowGroup {
public:
  // The main window was minimised (those of `others` that are shown go with
  // it) or brought back (they come back where they were, leaving the focus
  // where the window manager put it). Repeats of the same state do nothing.
  void mainMinimized(bool minimized, std::span<TForm* const> others, bool ending);
  // Hidden by the program itself: it does not come back with the main window.
  void forget(TForm* form);
  void clear();

private:
  bool minimized_ = false;
  std::vector<QPointer<TForm>> hidden_;
};

}  // namespace tk
