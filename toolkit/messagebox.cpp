// messagebox.cpp — the message box's layout, and the run every modal box shares.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/messagebox.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <cmath>

#include "toolkit/form.h"
#include "toolkit/placement.h"

TMessageForm::TMessageForm(const QString& text, TMsgDlgType type, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("MessageDlg"));
  setWindowTitle(type == mtWarning ? QStringLiteral("Warning") : QStringLiteral("Information"));
  setWindowModality(Qt::ApplicationModal);
  setFont(QApplication::font());

  const QFontMetrics fm(font());
  const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const double W = fm.horizontalAdvance(alphabet) / 52.0;
  const int H = fm.height();
  const auto px = [](double v) { return int(std::lround(v)); };

  QWidget* anchor = QApplication::activeWindow();
  QScreen* screen = anchor ? anchor->screen() : QApplication::primaryScreen();
  const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);

  // Wrapped at half the screen; a word longer than that widens the box
  // rather than being cut.
  const int wrap = std::max(1, screenRect.width() / 2);
  const QRect textRect = fm.boundingRect(QRect(0, 0, wrap, 1 << 20),
                                         Qt::AlignLeft | Qt::TextWordWrap, text);
  const int textW = textRect.width();
  const int textH = textRect.height();

  const int marginX = px(2 * W);
  const int iconSize = 32;
  const int textX = marginX + iconSize + px(2.5 * W);
  const int blockH = std::max(iconSize, textH);
  const int buttonH = px(1.75 * H);
  const QString caption = QStringLiteral("OK");
  const int buttonW = std::max(px(12.5 * W), fm.horizontalAdvance(caption) + 8);
  const int buttonY = H + blockH + px(1.25 * H);
  const int clientW = std::max(textX + textW + marginX, buttonW + 2 * marginX);
  const int clientH = buttonY + buttonH + H;

  icon_ = new QLabel(this);
  icon_->setObjectName(QStringLiteral("icon"));
  const QStyle::StandardPixmap sp =
      type == mtWarning ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation;
  icon_->setPixmap(style()->standardIcon(sp).pixmap(iconSize, iconSize));
  icon_->setGeometry(marginX, H, iconSize, iconSize);
  icon_->setAccessibleName(type == mtWarning ? QStringLiteral("Warning") : QStringLiteral("Information"));

  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("message"));
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text_->setText(text);
  text_->setGeometry(textX, H, textW, textH);

  ok_ = new QPushButton(caption, this);
  ok_->setObjectName(QStringLiteral("OK"));
  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  ok_->setGeometry((clientW - buttonW) / 2, buttonY, buttonW, buttonH);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  ok_->setFocus();

  // The text is read once, from its label: a description of the box too would be read again after it.
  setFixedSize(clientW, clientH);
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgBtn, int) {
  // Esc cancels and Enter accepts; either way the handler goes on.
  tk::runModalBox([&] { return new TMessageForm(text, type); });
  return mrOk;
}

namespace tk {

namespace {

// Whatever the window manager picks after the box, the window active before
// it is active again. No activation event results.
void restoreActiveWindow(QWidget* before) {
  if (before && before->isVisible() && QApplication::activeWindow() != before) {
    before->raise();
    before->activateWindow();
  }
}

}  // namespace

void runModalBox(const std::function<QDialog*()>& make) {
  if (formHost() && formHost()->Terminated())
    return;  // the program is ending: nobody is asked anything more
  QPointer<QWidget> before = QApplication::activeWindow();
  QDialog* box = make();
  if (!box)
    return;
  box->setWindowModality(Qt::ApplicationModal);
  if (QScreen* screen = before ? before->screen() : QApplication::primaryScreen()) {
    box->adjustSize();
    const QRect area = screen->geometry();
    placeByFrame(box, [area](QSize outer) { return centredIn(area, outer); });
  }
  box->exec();
  // At once, not later: a deletion left for the loop would keep the next box's loop from ever waiting
  // in a browser's page, where a second box in a row then hangs. Nothing of the box is on the stack now.
  delete box;
  restoreActiveWindow(before);
}

}  // namespace tk
