// unMain.h — TfmMain, the main window of Arrowlark: the photograph, the arrows, the score and the rounds.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/speedbutton.h"
#include "toolkit/timer.h"

class TfmMain : public tk::TForm {
  Q_OBJECT
public:
  TfmMain();

  tk::TImage fon{this, "fon"};
  tk::TImage up{this, "up"};
  tk::TImage left{this, "left"};
  tk::TImage righ{this, "righ"};
  tk::TImage down{this, "down"};
  tk::TImage imgMouse{this, "imgMouse"};
  tk::TTimer Tim{this, "Tim"};
  tk::TLabel scores{this, "scores"};
  tk::TSpeedButton start{this, "start"};
  tk::TSpeedButton stop{this, "stop"};
  tk::TSpeedButton about{this, "about"};
  tk::TSpeedButton Button1{this, "Button1"};

  void TimTimer();
  void FormKeyDown(tk::Word& Key, tk::TShiftState Shift);
  void FormActivate();
  void startClick();
  void stopClick();
  void aboutClick();
  void FormClose(tk::TCloseAction& Action);
  void Button1Click();
};

extern TfmMain* fmMain;

// The player's points; may go negative.
extern int score;
// The direction highlighted at the last tick: 0 up, 1 left, 2 down, 3 right.
extern int direction;
