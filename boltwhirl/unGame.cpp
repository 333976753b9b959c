// unGame.cpp — the game window: its description, unscrewing, the seconds clock, the win and the return to the menu.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "boltwhirl/unGame.h"

#include <QStringList>

#include "boltwhirl/unMenu.h"
#include "common/inttext.h"
#include "common/studio.h"
#include "toolkit/accessible.h"
#include "toolkit/colors.h"
#include "toolkit/messagebox.h"
#include "toolkit/sound.h"

TfmGame* fmGame = nullptr;
std::array<bool, boltCount + 1> boltMarked{};
bool pickLocked = false;

namespace {

constexpr const char* kBoltPicture = ":/boltwhirl/bolt.jpg";
// Transparent is declared, but a JPEG is drawn opaque all the same.
constexpr unsigned kBolt = tk::AutoSize | tk::Transparent;

const tk::FormDecl kForm{
    .caption = QStringLiteral("Комп - игра от Zorvane!"),
    .position = {339, 157},
    .clientSize = {383, 477},
    .border = tk::BorderStyle::bsSingle,
    .borderIcons = tk::biMinimize,  // without biSystemMenu the title bar shows no button
    .color = tk::clBtnFace,
    .font = {11, tk::clWindowText},
};

// Stacking order, bottom first.
const tk::ControlDecl kControls[] = {
    {.name = "font", .bounds = {0, 0, 383, 433}, .options = tk::Stretch, .picture = ":/boltwhirl/font.jpg"},
    {.name = "bolt1", .bounds = {8, 16, 15, 15}, .options = kBolt, .picture = kBoltPicture},
    {.name = "bolt5", .bounds = {360, 16, 15, 15}, .options = kBolt, .picture = kBoltPicture},
    {.name = "bolt13", .bounds = {8, 408, 15, 15}, .options = kBolt, .picture = kBoltPicture},
    {.name = "bolt14", .bounds = {360, 408, 15, 15}, .options = kBolt, .picture = kBoltPicture},
    {.name = "bolt8", .bounds = {8, 232, 15, 15}, .options = kBolt, .picture = kBoltPicture},
    {.name = "bolt12", .bounds = {360, 232, 15, 15}, .options = kBolt, .picture = kBoltPicture},
    {.name = "bolt4", .bounds = {216, 32, 15, 15}, .options = kBolt, .picture = kBoltPicture},
    {.name = "bolt7", .bounds = {328, 120, 15, 15}, .options = kBolt, .picture = kBoltPicture},
    {.name = "bolt6", .bounds = {216, 128, 15, 15}, .options = kBolt, .picture = kBoltPicture},
    {.name = "bolt2", .bounds = {32, 24, 15, 15}, .options = kBolt, .picture = kBoltPicture},
    {.name = "bolt3", .bounds = {120, 24, 15, 15}, .options = kBolt, .picture = kBoltPicture},
    {.name = "bolt10", .bounds = {120, 216, 15, 15}, .options = kBolt, .picture = kBoltPicture},
    {.name = "bolt9", .bounds = {32, 224, 15, 15}, .options = kBolt, .picture = kBoltPicture},
    {.name = "bolt11", .bounds = {152, 240, 15, 15}, .options = kBolt, .picture = kBoltPicture},
    {.name = "progress", .bounds = {8, 440, 217, 33}, .color = tk::clBackground, .foreColor = tk::clAqua,
     .min = 0, .max = 100, .position = 0},
    {.name = "lbTime", .bounds = {232, 440, 49, 37}, .caption = QStringLiteral("0"), .font = {32, tk::clWindowText},
     .color = tk::clBtnFace},
    {.name = "menu", .bounds = {288, 440, 89, 33}, .caption = QStringLiteral("МЕНЮ"), .font = {19, tk::clWindowText},
     .options = tk::DefaultButton, .tabOrder = 0},
    {.name = "prog", .interval = 250},
    {.name = "Time", .options = tk::Timekeeper},  // the timer's default 1000 ms; a seconds counter
    {.name = "win", .interval = 25},
};

// What a screen reader calls the controls without a caption. A bolt's Press is its click; МЕНЮ reads its caption.
const tk::AccessibleDecl kAccessible[] = {
    {"font", {}, tk::Decoration},
    {"bolt1", QStringLiteral("Болт 1"), tk::Pressable},
    {"bolt2", QStringLiteral("Болт 2"), tk::Pressable},
    {"bolt3", QStringLiteral("Болт 3"), tk::Pressable},
    {"bolt4", QStringLiteral("Болт 4"), tk::Pressable},
    {"bolt5", QStringLiteral("Болт 5"), tk::Pressable},
    {"bolt6", QStringLiteral("Болт 6"), tk::Pressable},
    {"bolt7", QStringLiteral("Болт 7"), tk::Pressable},
    {"bolt8", QStringLiteral("Болт 8"), tk::Pressable},
    {"bolt9", QStringLiteral("Болт 9"), tk::Pressable},
    {"bolt10", QStringLiteral("Болт 10"), tk::Pressable},
    {"bolt11", QStringLiteral("Болт 11"), tk::Pressable},
    {"bolt12", QStringLiteral("Болт 12"), tk::Pressable},
    {"bolt13", QStringLiteral("Болт 13"), tk::Pressable},
    {"bolt14", QStringLiteral("Болт 14"), tk::Pressable},
    {"progress", QStringLiteral("Прогресс")},
    {"lbTime", QStringLiteral("Секунды")},
};

// Heard while a screen reader runs, since a pick looks like nothing and a bolt's going is not drawn
// where a player who cannot see looks: a single high note for a pick, a rising pair for the full
// bar (now wait for the bolts to drop), a falling run for the bolts dropping out.
const tk::Cue kPicked{.notes = {{{987.77, 40}}}};
const tk::Cue kFull{.notes = {{{783.99, 25}, {1046.5, 35}}}};
const tk::Cue kDropped{.notes = {{{659.25, 20}, {523.25, 20}, {392, 25}}}};
const tk::Cue kCues[] = {kPicked, kFull, kDropped};

}  // namespace

TfmGame::TfmGame() : tk::TForm("fmGame") {
  load(kForm, kControls);
  tk::declareAccessible(this, kAccessible);
  tk::prepareCues(kCues);
  for (int n = 1; n <= boltCount; ++n)
    bolt[n]->OnClick = [this, n] { boltClick(n); };
  OnMouseWheelDown = [this](tk::TShiftState shift, QPoint pos, bool& handled) {
    FormMouseWheelDown(shift, pos, handled);
  };
  prog.OnTimer = [this] { progTimer(); };
  Time.OnTimer = [this] { TimeTimer(); };
  win.OnTimer = [this] { winTimer(); };
  menu.OnClick = [this] { menuClick(); };
}

void TfmGame::boltClick(int n) {
  if (pickLocked)
    return;
  boltMarked[n] = true;
  progress.setProgress(5);  // a pick restarts the bar, it does not add
  pickLocked = true;
  tk::playCue(kPicked);
}

void TfmGame::FormMouseWheelDown(tk::TShiftState, QPoint, bool&) {
  bool anyMarked = false;
  for (int n = 1; n <= boltCount; ++n)
    anyMarked = anyMarked || boltMarked[n];
  if (!anyMarked)
    return;
  const bool wasFull = progress.Progress() == 100;
  progress.setProgress(progress.Progress() + 5);  // the bar clamps at 100
  pickLocked = false;
  if (!wasFull && progress.Progress() == 100)
    tk::playCue(kFull);
}

void TfmGame::progTimer() {
  if (progress.Progress() != 100)
    return;
  QStringList gone;
  for (int n = 1; n <= boltCount; ++n) {
    if (boltMarked[n]) {
      bolt[n]->setVisible(false);
      boltMarked[n] = false;
      gone << bolt[n]->accessibleName() + QStringLiteral(" выкручен");
    }
  }
  progress.setProgress(0);
  // A screen reader says nothing of controls that go away: say what went.
  if (!gone.isEmpty()) {
    tk::playCue(kDropped);
    tk::announce(this, gone.join(QStringLiteral(", ")));
  }
}

void TfmGame::TimeTimer() { lbTime.setCaption(IntToStr(StrToInt(lbTime.Caption()) + 1)); }

void TfmGame::winTimer() {
  for (int n = 1; n <= boltCount; ++n)
    if (!bolt[n]->isHidden())
      return;
  // Both stop before the boxes: the time shown is final and no second win is found.
  Time.setEnabled(false);
  win.setEnabled(false);
  const QString seconds = lbTime.Caption();
  MessageDlg(QStringLiteral("Поздравляем! Вы выйграли! Вы выкрутили все болты за ") + seconds +
                 QStringLiteral(" секунд!!!"),
             mtInformation, mbOK);
  MessageDlg(QStringLiteral("Спасибо, что скачали нашу игру. Заходите ещё на ") + studio::webAddress +
                 QStringLiteral(" - там всегда что-нибудь новое! И помните: Бодрозвон!"),
             mtInformation, mbOK);
  returnToMenu();
}

void TfmGame::menuClick() { returnToMenu(); }

void TfmGame::returnToMenu() {
  // The window goes first so the player never sees the reset below.
  Hide();
  fmMenu->Show();
  win.setEnabled(false);
  Time.setEnabled(false);
  prog.setEnabled(false);
  progress.setProgress(0);
  lbTime.setCaption(QStringLiteral("0"));
  for (int n = 1; n <= boltCount; ++n)
    bolt[n]->setVisible(true);
  // Marks and the lock stay: a pick still pending carries over into the next game.
}
