// web/screenreader.cpp — the page's own switch for the cues: a page cannot tell whether a screen reader runs.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <emscripten.h>
#include <emscripten/bind.h>

#include "toolkit/screenreader.h"

namespace tk {

namespace {

bool running = false;
std::function<void(bool)> changed;

// Called by the page when its switch changes (index.html: Module.cuesSwitched).
void switched(bool on) {
  if (on == running)
    return;
  running = on;
  if (changed)
    changed(on);
}

// The switch's state before the program started, kept by the page.
EM_JS(bool, pageCuesOn, (), { return !!Module.cuesOn; });

}  // namespace

bool screenReaderRunning() { return running; }

void watchScreenReader(std::function<void(bool)> onChange) {
  const bool first = !changed;
  changed = std::move(onChange);
  if (first && pageCuesOn())
    switched(true);
}

}  // namespace tk

EMSCRIPTEN_BINDINGS(games_cues) { emscripten::function("cuesSwitched", &tk::switched); }
