// messagedlg.h — MessageDlg: the information and warning boxes both games talk through.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

enum TMsgDlgType { mtWarning, mtInformation };
enum TMsgDlgBtn { mbOK };
enum TModalResult { mrNone = 0, mrOk = 1 };

// Opens a modal box and returns when the player dismisses it. The event loop
// runs inside, so enabled timers keep ticking.
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgBtn buttons = mbOK, int helpContext = 0);

// The box itself, laid out from its font's average character width W and line
// height H: margins 2W and H, icon gap 2.5W, button gap 1.25H, button 1.75H
// high and 12.5W (or caption + 8) wide, text wrapped at half the screen width.
class TMessageForm : public QDialog {
  Q_OBJECT
public:
  TMessageForm(const QString& text, TMsgDlgType type, QWidget* parent = nullptr);

  QLabel* textLabel() const { return text_; }
  QLabel* iconLabel() const { return icon_; }
  QPushButton* okButton() const { return ok_; }

private:
  QLabel* icon_;
  QLabel* text_;
  QPushButton* ok_;
};
