// unMain.cpp — the main window's description, its buttons, and the round engine: ticks and arrow keys.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mouse/unMain.h"

#include <limits>

#include "common/inttext.h"
#include "common/studio.h"
#include "mouse/Unit1.h"
#include "toolkit/accessible.h"
#include "toolkit/colors.h"
#include "toolkit/messagebox.h"
#include "toolkit/random.h"
#include "toolkit/sound.h"

TfmMain* fmMain = nullptr;
int score = 0;
int direction = 0;

namespace {

const tk::FontDecl kButtonFont{24, tk::clRed};
const unsigned kArrowBox = tk::Stretch | tk::Proportional;

const tk::FormDecl kForm{
    .caption = QStringLiteral("Arrowlark - Game By ") + studio::webAddress,
    .position = {387, 235},
    .clientSize = {404, 394},
    .border = tk::BorderStyle::bsSingle,
    .borderIcons = tk::biSystemMenu | tk::biMinimize,
    .color = tk::clBtnFace,
    .font = {11, tk::clWindowText},
};

const tk::ControlDecl kControls[] = {
    {.name = "fon", .bounds = {0, 0, 404, 394}, .options = tk::AlClient | tk::Stretch, .picture = ":/mouse/fon.jpg"},
    {.name = "up", .bounds = {184, 8, 49, 73}, .options = kArrowBox, .picture = ":/mouse/up.jpg"},
    {.name = "left", .bounds = {40, 168, 73, 49}, .options = kArrowBox, .picture = ":/mouse/left.jpg"},
    {.name = "righ", .bounds = {296, 160, 73, 49}, .options = kArrowBox, .picture = ":/mouse/righ.jpg"},
    {.name = "down", .bounds = {184, 296, 49, 73}, .options = kArrowBox, .picture = ":/mouse/down.jpg"},
    {.name = "imgMouse", .bounds = {176, 200, 65, 49}, .options = kArrowBox},
    {.name = "scores", .bounds = {296, 8, 97, 37}, .font = {32, tk::clRed}, .options = tk::Transparent},
    {.name = "start", .bounds = {8, 296, 97, 41}, .caption = QStringLiteral("СТАРТ"), .font = kButtonFont},
    {.name = "stop", .bounds = {8, 344, 97, 41}, .caption = QStringLiteral("СТОП"), .font = kButtonFont,
     .options = tk::Disabled},
    {.name = "about", .bounds = {272, 336, 121, 41}, .caption = QStringLiteral("ПОМОЩЬ"), .font = kButtonFont},
    {.name = "Button1", .bounds = {8, 8, 161, 49}, .caption = QStringLiteral("СЛОЖНОСТЬ"), .font = kButtonFont},
    {.name = "Tim", .interval = 500},
};

// What a screen reader calls the controls without a caption; the buttons read their captions.
const tk::AccessibleDecl kAccessible[] = {
    {"fon", {}, tk::Decoration},
    {"up", QStringLiteral("Стрелка вверх")},
    {"left", QStringLiteral("Стрелка влево")},
    {"down", QStringLiteral("Стрелка вниз")},
    {"righ", QStringLiteral("Стрелка вправо")},
    {"imgMouse", QStringLiteral("Нажатая стрелка")},
    {"scores", QStringLiteral("Очки")},
};
// Said of the arrow box that shows its highlighted picture.
const QString kLit = QStringLiteral("выделена");
// Heard at every tick, by direction: the lit arrow is the game, and a player who cannot see it hears it.
// Left and right sound from their side, up and down from the middle, an octave apart. A spoken word
// would not fit: "вправо" alone takes longer than a 500 ms tick, and speech queues behind play.
const tk::Cue kArrowCues[4] = {
    {.notes = {{{880, 55}}}, .pan = 0},
    {.notes = {{{659.25, 55}}}, .pan = -1},
    {.notes = {{{440, 55}}}, .pan = 0},
    {.notes = {{{659.25, 55}}}, .pan = 1},
};

// The arrow picture files, opened by bare name from the working directory;
// indexed by direction, which is also the order a tick loads the boxes in.
struct Arrow {
  tk::Word key;
  const char* plain;
  const char* highlighted;
};
const Arrow kArrows[4] = {
    {tk::VK_UP, "str_up1.jpg", "str_up2.jpg"},
    {tk::VK_LEFT, "str_left1.jpg", "str_left2.jpg"},
    {tk::VK_DOWN, "str_down1.jpg", "str_down2.jpg"},
    {tk::VK_RIGHT, "str_righ1.jpg", "str_righ2.jpg"},
};

// Held keys add or take points without end; stop at the int limits instead of
// overflowing (and wrapping a huge negative score into a win).
int addPoints(int value, int points) {
  if (points > 0 && value > std::numeric_limits<int>::max() - points)
    return std::numeric_limits<int>::max();
  if (points < 0 && value < std::numeric_limits<int>::min() - points)
    return std::numeric_limits<int>::min();
  return value + points;
}

}  // namespace

TfmMain::TfmMain() : tk::TForm("fmMain") {
  load(kForm, kControls);
  tk::declareAccessible(this, kAccessible);
  tk::prepareCues(kArrowCues);
  Tim.OnTimer = [this] { TimTimer(); };
  OnKeyDown = [this](tk::Word& key, tk::TShiftState shift) { FormKeyDown(key, shift); };
  OnActivate = [this] { FormActivate(); };
  OnClose = [this](tk::TCloseAction& action) { FormClose(action); };
  start.OnClick = [this] { startClick(); };
  stop.OnClick = [this] { stopClick(); };
  about.OnClick = [this] { aboutClick(); };
  Button1.OnClick = [this] { Button1Click(); };
}

void TfmMain::TimTimer() {
  tk::Randomize();
  direction = tk::Random(4);
  tk::TImage* const boxes[4] = {&up, &left, &down, &righ};
  for (int d = 0; d < 4; ++d) {
    boxes[d]->LoadFromFile(QString::fromLatin1(d == direction ? kArrows[d].highlighted : kArrows[d].plain));
    // Only once the box shows its new picture: a failed load leaves both as they were.
    // The lit box is announced at every tick, the same arrow again included.
    tk::setAccessibleDescription(boxes[d], d == direction ? kLit : QString(),
                                 d == direction ? tk::Announce::Always : tk::Announce::IfChanged);
    if (d == direction)
      tk::playCue(kArrowCues[d]);  // heard as the lit arrow is drawn, the same one again included
  }
  scores.setCaption(IntToStr(score));
  if (score < 100)
    return;
  stopRound();
  MessageDlg(QStringLiteral("Поздравляем! Вы выйграли! Вы набрали не просто 100, а ") + IntToStr(score) +
                 QStringLiteral(" очков! Заходите на ") + studio::webAddress +
                 QStringLiteral(" и качайте другие интересные игры! И помните: Бодрозвон!"),
             mtInformation, mbOK);
  score = 0;
}

// Modifiers are not consulted: an arrow with Shift, Ctrl or Alt counts as the arrow.
void TfmMain::FormKeyDown(tk::Word& Key, tk::TShiftState /*Shift*/) {
  int pressed = -1;
  for (int d = 0; d < 4; ++d)
    if (kArrows[d].key == Key)
      pressed = d;
  if (pressed < 0)
    return;
  imgMouse.LoadFromFile(QString::fromLatin1(kArrows[pressed].plain));
  score = addPoints(score, pressed == direction ? 5 : -2);
}

void TfmMain::FormActivate() { score = 0; }

void TfmMain::stopRound() {
  Tim.setEnabled(false);
  stop.setEnabled(false);
  start.setEnabled(true);
}

void TfmMain::startClick() {
  Tim.setEnabled(true);
  start.setEnabled(false);
  stop.setEnabled(true);
}

void TfmMain::stopClick() {
  stopRound();
  score = 0;
}

void TfmMain::aboutClick() {
  MessageDlg(QStringLiteral("Добро пожаловать на работу компьютерной мыши!Когда пользователь ведёт мышь в одну "
                            "сторон(это показывается выделенной стрелкой),нажимай на клавишу со стрелкой,которая "
                            "совпадает с этим направлением.Попадёшь - 5 очков,нет -  -2 очка.Цель - достичь 100 "
                            "очков."),
             mtInformation, mbOK);
  MessageDlg(QStringLiteral("Игра производства ") + studio::webAddress +
                 QStringLiteral(". Программист и художник(читай - фотограф): ") + studio::programmerCredit +
                 QStringLiteral("; Идея: ") + studio::ideaCredit + QStringLiteral("."),
             mtInformation, mbOK);
}

// The close goes ahead whatever the player does with the box.
void TfmMain::FormClose(tk::TCloseAction& /*Action*/) {
  MessageDlg(QStringLiteral("Как, уже уходите? Надеюсь, для того, чтоб зайти на сайт ") + studio::webAddress +
                 QStringLiteral(" и скачать ещё что-нибудь. И помните: Бодрозвон!"),
             mtWarning, mbOK);
}

void TfmMain::Button1Click() {
  sl->Show();
  stopRound();
  score = 0;
}
