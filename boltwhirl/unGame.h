// unGame.h — TfmGame, the game window of Болтокрут: the case panel with fourteen bolts, the bar, the clock and МЕНЮ.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <QPoint>
#include <array>

#include "toolkit/form.h"
#include "toolkit/gauge.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/pushbutton.h"
#include "toolkit/timer.h"

// The bolts on the panel, numbered from 1.
constexpr int boltCount = 14;

// boltMarked[n] is boltMarked1 … boltMarked14: bolt n is picked and vanishes at
// the next tick that finds the bar full. [0] is unused so the numbers match.
// Unit state, not the window's: no return to the menu resets it.
extern std::array<bool, boltCount + 1> boltMarked;
// A bolt was picked and no wheel-down has followed yet; clicks on bolts wait.
extern bool pickLocked;

class TfmGame : public tk::TForm {
  Q_OBJECT
public:
  TfmGame();

  tk::TImage font{this, "font"};  // the background: the drawing of the case's back
  tk::TImage bolt1{this, "bolt1"}, bolt2{this, "bolt2"}, bolt3{this, "bolt3"}, bolt4{this, "bolt4"},
      bolt5{this, "bolt5"}, bolt6{this, "bolt6"}, bolt7{this, "bolt7"}, bolt8{this, "bolt8"},
      bolt9{this, "bolt9"}, bolt10{this, "bolt10"}, bolt11{this, "bolt11"}, bolt12{this, "bolt12"},
      bolt13{this, "bolt13"}, bolt14{this, "bolt14"};
  // bolt[n] is boltn; [0] is unused so the numbers match.
  const std::array<tk::TImage*, boltCount + 1> bolt{nullptr, &bolt1, &bolt2, &bolt3, &bolt4, &bolt5, &bolt6,
                                                   &bolt7, &bolt8, &bolt9, &bolt10, &bolt11, &bolt12, &bolt13, &bolt14};
  tk::TGauge progress{this, "progress"};
  tk::TLabel lbTime{this, "lbTime"};
  tk::TButton menu{this, "menu"};
  tk::TTimer prog{this, "prog"};  // drops the picked bolts once the bar is full
  tk::TTimer Time{this, "Time"};  // the seconds clock shown in lbTime
  tk::TTimer win{this, "win"};    // looks for the win: every bolt gone

  // bolt1Click … bolt14Click: one handler, n is the bolt's number.
  void boltClick(int n);
  void FormMouseWheelDown(tk::TShiftState Shift, QPoint MousePos, bool& Handled);
  void progTimer();
  void TimeTimer();
  void winTimer();
  void menuClick();

private:
  void returnToMenu();
};

extern TfmGame* fmGame;
