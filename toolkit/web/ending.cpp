// web/ending.cpp — a page sends no signals; the program's end is told to the page, whose loop never returns.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ending.h"

#include <emscripten.h>

#include <cstdlib>

namespace tk {

namespace {

EM_JS(void, tellPageEnded, (), {
  if (Module.gameEnded)
    Module.gameEnded();
});

}  // namespace

// Closing the tab ends the program with the page; nothing reaches it before.
void watchEndRequests(QObject*, EndRequestHandlers) {}

void endAsSignalled(int sig) { std::_Exit(128 + sig); }

void announceEnd() { tellPageEnded(); }

}  // namespace tk
