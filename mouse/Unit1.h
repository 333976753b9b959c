// Unit1.h — Tsl, the difficulty window: a five-position slider and OK, which sets the tick interval.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/pushbutton.h"
#include "toolkit/trackbar.h"

class Tsl : public tk::TForm {
  Q_OBJECT
public:
  Tsl();

  tk::TTrackBar slo{this, "slo"};  // the difficulty: five positions, easy to hard
  tk::TLabel Label1{this, "Label1"};  // "СЛОЖНОСТЬ:" above the slider
  tk::TLabel Label2{this, "Label2"};  // "легко" at its left end
  tk::TLabel Label3{this, "Label3"};  // "сложно" at its right end
  tk::TBitBtn BitBtn1{this, "BitBtn1"};  // OK

  void BitBtn1Click();
};

// The difficulty window.
extern Tsl* sl;
