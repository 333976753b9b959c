// demo.cpp — a small window of toolkit controls with an information box over it, for looking at by eye.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTimer>

#include "toolkit/application.h"
#include "toolkit/colors.h"
#include "toolkit/form.h"
#include "toolkit/gauge.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/messagebox.h"
#include "toolkit/speedbutton.h"

using namespace tk;

namespace {
// Builds one window from two declaration tables, fills its picture from an optional command-line
// path, then opens an information box over it from a timer. The form's constructor loads both
// tables and wires one button; main creates the form before touching its picture and ends in the
// event loop.
const FormDecl kDemo{.caption = QStringLiteral("Toolkit demo"), .position = {200, 150},
                     .clientSize = {320, 160}, .borderIcons = biSystemMenu | biMinimize, .color = clBtnFace};
// Each name repeats the string its control in Demo is constructed with, so change both together.
// Bounds are left, top, width, height: the bar ends at 120 + 190 = 310 of 320 across and 128 + 24
// = 152 of 160 down.
const ControlDecl kControls[] = {
    {.name = "picture", .bounds = {200, 8, 112, 112}, .options = Stretch | Proportional},
    {.name = "caption", .bounds = {8, 8, 180, 37}, .caption = QStringLiteral("Счёт: 42"), .font = {24, clRed}},
    {.name = "go", .bounds = {8, 56, 97, 41}, .caption = QStringLiteral("СТАРТ"), .font = {24, clRed}},
    {.name = "off", .bounds = {8, 104, 97, 41}, .caption = QStringLiteral("СТОП"), .font = {24, clRed},
     .options = Disabled},
    {.name = "bar", .bounds = {120, 128, 190, 24}, .foreColor = clAqua, .min = 0, .max = 100, .position = 40},
};

class Demo : public TForm {
public:
  TImage picture{this, "picture"};
  TLabel caption{this, "caption"};
  TSpeedButton go{this, "go"};
  TSpeedButton off{this, "off"};
  TGauge bar{this, "bar"};
  Demo() : TForm("demo") {
    load(kDemo, kControls);
    go.OnClick = [] { MessageDlg(QStringLiteral("Кнопка нажата."), mtInformation, mbOK); };
  }
};
Demo* demo = nullptr;
}  // namespace

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  Application->setTitle(QStringLiteral("Toolkit demo"));
  Application->CreateForm(demo);
  // Without an argument the picture stays unloaded.
  if (argc > 1)
    guarded([&] { demo->picture.LoadFromFile(QString::fromLocal8Bit(argv[1])); });
  // The timer can fire only once events are processed, so the box opens from inside Run().
  QTimer::singleShot(300, [] { MessageDlg(QStringLiteral("Информационное окно поверх окна."), mtInformation, mbOK); });
  return Application->Run();
}
