// main.cpp — the program body of Болтокрут: title, icon, the two windows, the event loop.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QIcon>

#include "boltwhirl/unGame.h"
#include "boltwhirl/unMenu.h"
#include "toolkit/application.h"

using tk::Application;

int main(int argc, char** argv) {
  tk::TApplication app(argc, argv);
  Application->Initialize();
  Application->setDesktopId(QStringLiteral(GAME_APP_ID));
  Application->setTitle(QStringLiteral("Болтокрут!"));
  Application->setIcon(QIcon(QStringLiteral(":/boltwhirl/boltwhirl.png")));
  Application->CreateForm(fmMenu);
  Application->CreateForm(fmGame);
  return Application->Run();
}
