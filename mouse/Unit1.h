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

  tk::TTrackBar slo{this, "slo"};
  tk::TLabel Label1{this, "Label1"};
  tk::TLabel Label2{this, "Label2"};
  tk::TLabel Label3{this, "Label3"};
  tk::TBitBtn BitBtn1{this, "BitBtn1"};

  void BitBtn1Click();
};

extern Tsl* sl;
