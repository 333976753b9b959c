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

  tk::TImage fon{this, "fon"};  // the background photograph
  tk::TImage up{this, "up"};
  tk::TImage left{this, "left"};
  tk::TImage righ{this, "righ"};  // the right arrow
  tk::TImage down{this, "down"};
  tk::TImage imgMouse{this, "imgMouse"};  // the arrow last pressed
  tk::TTimer Tim{this, "Tim"};            // the round's tick: a new arrow lights up
  tk::TLabel scores{this, "scores"};
  tk::TSpeedButton start{this, "start"};
  tk::TSpeedButton stop{this, "stop"};
  tk::TSpeedButton about{this, "about"};
  tk::TSpeedButton Button1{this, "Button1"};  // СЛОЖНОСТЬ: opens the difficulty window

  void TimTimer();
  void FormKeyDown(tk::Word& Key, tk::TShiftState Shift);
  void FormActivate();
  void startClick();
  void stopClick();
  void aboutClick();
  void FormClose(tk::TCloseAction& Action);
  void Button1Click();

private:
  // The timer stops and СТАРТ is offered again; the score is the caller's.
  void stopRound();
};

extern TfmMain* fmMain;

// The player's points; may go negative.
extern int score;
// The direction highlighted at the last tick: 0 up, 1 left, 2 down, 3 right.
extern int direction;
