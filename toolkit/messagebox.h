// messagebox.h — the modal boxes: MessageDlg, the box it opens, and the one routine that runs every box.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;

// The games call these unqualified, as their design does.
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

namespace tk {

// Runs a modal box, every box of the program the same way: none once the
// program is ending; otherwise `make` builds it (or returns null to show
// nothing), it opens centred by its frame on the active window's screen, and
// the window active before it is active again after. Takes the box; it is
// deleted once the caller's loop runs again, not here: Qt hands a freed
// window's accessible path to the next one, so a box opened right after would
// read to a screen reader as this one still active, and not be read at all.
void runModalBox(const std::function<QDialog*()>& make);

}  // namespace tk
