// windowgroup.cpp — hides the other shown windows with the minimised main window and shows them again in place.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/windowgroup.h"

#include <utility>

#include "toolkit/form.h"

namespace tk {

void WindowGroup::mainMinimized(bool minimized, std::span<TForm* const> others, bool ending) {
  if (minimized == std::exchange(minimized_, minimized))
    return;
  if (minimized) {
    for (TForm* form : others)
      if (form->isVisible()) {
        hidden_.emplace_back(form);
        form->hide();
      }
    return;
  }
  for (const QPointer<TForm>& form : std::exchange(hidden_, {}))
    if (form && !ending) {
      form->setAttribute(Qt::WA_ShowWithoutActivating, true);
      form->showInPlace();
      form->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

void WindowGroup::forget(TForm* form) {
  std::erase(hidden_, QPointer<TForm>(form));
}

void WindowGroup::clear() {
  hidden_.clear();
  minimized_ = false;
}

}  // namespace tk
