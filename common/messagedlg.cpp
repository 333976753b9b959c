// messagedlg.cpp — the message box layout and its modal run.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/messagedlg.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <cmath>

#include "toolkit/application.h"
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

  setFixedSize(clientW, clientH);
  // The text is read once, from its label: a description of the box too would be read again after it.
  // Centred by its outer frame, which the window manager adds.
  tk::placeByFrame(this, [screenRect](QSize outer) { return tk::centredIn(screenRect, outer); });
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgBtn, int) {
  if (tk::Application && tk::Application->Terminated())
    return mrOk;  // the program is ending: nobody is asked anything more
  QPointer<QWidget> before = QApplication::activeWindow();
  // Deleted once the caller's loop runs again, not here: Qt hands a freed window's accessible
  // path to the next one, and a box opened right after this one would then read to a screen
  // reader as this box still active, and not be read at all.
  auto* box = new TMessageForm(text, type);
  // Esc cancels and Enter accepts; either way the handler goes on.
  box->exec();
  box->deleteLater();
  tk::restoreActiveWindow(before);
  return mrOk;
}
