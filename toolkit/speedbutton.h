// speedbutton.h — TSpeedButton (flat): a caption over whatever lies beneath, an edge only on hover.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QAbstractButton>
#include <functional>

#include "toolkit/declare.h"

namespace tk {

class TSpeedButton : public QAbstractButton, public Declarable {
  Q_OBJECT
public:
  explicit TSpeedButton(QWidget* parent, const char* name = nullptr);

  QString Caption() const { return text(); }
  void setCaption(const QString& text) { setText(text); }
  bool Enabled() const { return isEnabled(); }
  void setEnabled(bool on) { QAbstractButton::setEnabled(on); }

  std::function<void()> OnClick;

  void declare(const ControlDecl& decl) override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  bool hover_ = false;
};

}  // namespace tk
