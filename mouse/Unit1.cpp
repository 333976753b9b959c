// Unit1.cpp — the difficulty window's description and its OK button.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mouse/Unit1.h"

#include "mouse/unMain.h"
#include "toolkit/accessible.h"
#include "toolkit/colors.h"

Tsl* sl = nullptr;

namespace {

const tk::FormDecl kForm{
    .caption = QStringLiteral("Сложность"),
    .position = {445, 184},
    .clientSize = {153, 103},
    .border = tk::BorderStyle::bsToolWindow,
    .borderIcons = tk::biSystemMenu,
    .color = tk::clBtnFace,
    .font = {11, tk::clWindowText},
};

// The slider and the button lie above the labels, so they come last.
const tk::ControlDecl kControls[] = {
    {.name = "Label1", .bounds = {40, 0, 74, 13}, .caption = QStringLiteral("СЛОЖНОСТЬ:"), .options = tk::AutoSize},
    {.name = "Label2", .bounds = {0, 56, 29, 13}, .caption = QStringLiteral("легко"), .options = tk::AutoSize},
    {.name = "Label3", .bounds = {112, 56, 38, 13}, .caption = QStringLiteral("сложно"), .options = tk::AutoSize},
    {.name = "slo", .bounds = {0, 16, 150, 45}, .options = tk::TicksBelow, .min = 0, .max = 4, .position = 2,
     .tabOrder = 0},
    {.name = "BitBtn1", .bounds = {40, 72, 75, 25}, .caption = QStringLiteral("OK"), .options = tk::DefaultButton,
     .tabOrder = 1},
};

// The slider reads as "Сложность" with its two ends as its description; the title label and OK
// read their captions.
const tk::AccessibleDecl kAccessible[] = {
    {"slo", QStringLiteral("Сложность")},
    {"Label2", {}, tk::Describes, "slo"},
    {"Label3", {}, tk::Describes, "slo"},
};

// Tick interval of the main window's timer for each slider position, easy to hard.
const int kIntervals[] = {2000, 1500, 1000, 500, 100};

}  // namespace

Tsl::Tsl() : tk::TForm("sl") {
  load(kForm, kControls);
  tk::declareAccessible(this, kAccessible);
  BitBtn1.setKind(tk::TBitBtnKind::bkOK);
  setDefaultButton(&BitBtn1);
  BitBtn1.OnClick = [this] { BitBtn1Click(); };
}

void Tsl::BitBtn1Click() {
  fmMain->Tim.setInterval(kIntervals[slo.Position()]);
  // Hiding the active window hands the focus back to the main window.
  Hide();
}
