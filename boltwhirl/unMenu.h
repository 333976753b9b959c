// unMenu.h — TfmMenu, the menu window of Болтокрут and the program's main window.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>

#include "toolkit/form.h"
#include "toolkit/speedbutton.h"

class TfmMenu : public tk::TForm {
  Q_OBJECT
public:
  TfmMenu();

  tk::TSpeedButton new_{this, "new"};  // "new" is a C++ keyword; the object keeps the name
  tk::TSpeedButton help{this, "help"};
  tk::TSpeedButton exit{this, "exit"};

  void newClick();
  void helpClick();
  void exitClick();
  void FormClose(QObject* Sender, tk::TCloseAction& Action);

private:
  void sayFarewell();
  bool farewellSaid_ = false;
};

extern TfmMenu* fmMenu;
