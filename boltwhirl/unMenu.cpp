// unMenu.cpp — the menu window: its description, a new game, help, and the farewell on every way out.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "boltwhirl/unMenu.h"

#include "boltwhirl/unGame.h"
#include "common/studio.h"
#include "toolkit/application.h"
#include "toolkit/colors.h"
#include "toolkit/messagebox.h"

TfmMenu* fmMenu = nullptr;

namespace {

const tk::FormDecl kForm{
    .caption = QStringLiteral("Болтокрут - игра от ") + studio::webAddress,
    .position = {300, 184},
    .clientSize = {401, 44},
    .border = tk::BorderStyle::bsToolWindow,
    .borderIcons = tk::biSystemMenu,
    .color = tk::clBtnFace,
    .font = {11, tk::clWindowText},
};

const tk::ControlDecl kControls[] = {
    {.name = "new", .bounds = {8, 8, 113, 25}, .caption = QStringLiteral("Новая Игра!!!")},
    {.name = "help", .bounds = {144, 8, 113, 25}, .caption = QStringLiteral("Помощь")},
    {.name = "exit", .bounds = {280, 8, 113, 25}, .caption = QStringLiteral("Выход")},
};

}  // namespace

TfmMenu::TfmMenu() : tk::TForm("fmMenu") {
  load(kForm, kControls);
  new_.OnClick = [this] { newClick(); };
  help.OnClick = [this] { helpClick(); };
  exit.OnClick = [this] { exitClick(); };
  OnClose = [this](tk::TCloseAction& action) { FormClose(this, action); };
}

void TfmMenu::newClick() {
  fmMenu->Hide();
  fmGame->Show();
  MessageDlg(QStringLiteral("Крути болты! Как - сказано в кнопке помощь в меню! Раз, два, три - ЖМИ!!!!..."),
             mtInformation, mbOK);
  // The clock starts only now, so time spent reading the box is not counted.
  fmGame->win.setEnabled(true);
  fmGame->Time.setEnabled(true);
  fmGame->prog.setEnabled(true);
}

void TfmMenu::helpClick() {
  MessageDlg(QStringLiteral("О, господи, у меня уже не хватает сил. Помогите кто-нибудь этому чайнику "
                            "разобрать комп! Например, ты. Сможешь? Да тут ничё сложного: кликаешь "
                            "курсором по болту, а потом крутишь колесо мыши вниз, и всё! Только надо "
                            "всё быстро сделать!"),
             mtInformation, mbOK);
  MessageDlg(QStringLiteral("Производство ") + studio::webAddress +
                 QStringLiteral(". Программист и художник: ") + studio::programmerCredit +
                 QStringLiteral("; Идея: ") + studio::ideaCredit + QStringLiteral("."),
             mtInformation, mbOK);
}

void TfmMenu::sayFarewell() {
  // Once per program: a close of the whole program can arrive while the box
  // that Выход opened is still up, and must not open a second one.
  if (farewellSaid_)
    return;
  farewellSaid_ = true;
  MessageDlg(QStringLiteral("Что, уже уходишь? Тогда посети наш сайт ") + studio::webAddress +
                 QStringLiteral(", где окалачиваются много наших игр. И помните: Бодрозвон!"),
             mtWarning, mbOK);
}

void TfmMenu::exitClick() {
  // Terminating runs no close event, so this is the only farewell on this path.
  sayFarewell();
  tk::Application->Terminate();
}

void TfmMenu::FormClose(QObject*, tk::TCloseAction&) {
  // The action stays as it is: the main window's close then ends the program.
  sayFarewell();
}
