// main.cpp — the program body of Arrowlark: title, icon, the two windows, then the event loop.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QIcon>

#include "mouse/Unit1.h"
#include "mouse/unMain.h"
#include "toolkit/application.h"

int main(int argc, char* argv[]) {
  tk::TApplication app(argc, argv);
  using tk::Application;
  Application->Initialize();
  Application->setDesktopId(QStringLiteral(GAME_APP_ID));
  Application->setTitle(QStringLiteral("Arrowlark"));
  Application->setIcon(QIcon(QStringLiteral(":/mouse/mouse.png")));
  Application->CreateForm(fmMain);
  Application->CreateForm(sl);
  return Application->Run();
}
