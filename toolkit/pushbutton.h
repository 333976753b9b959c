// pushbutton.h — TButton and TBitBtn: push buttons that take the focus, with Enter and Space.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPushButton>
#include <functional>

#include "toolkit/declare.h"

namespace tk {

class TButton : public QPushButton, public Declarable {
  Q_OBJECT
public:
  explicit TButton(QWidget* parent, const char* name = nullptr);

  QString Caption() const { return text(); }
  void setCaption(const QString& text) { setText(text); }

  std::function<void()> OnClick;

  void declare(const ControlDecl& decl) override;

protected:
  void keyPressEvent(QKeyEvent* event) override;
};

enum class TBitBtnKind { bkCustom, bkOK };

// A push button with a glyph beside its caption; bkOK draws the green check.
class TBitBtn : public TButton {
  Q_OBJECT
public:
  explicit TBitBtn(QWidget* parent, const char* name = nullptr);
  void setKind(TBitBtnKind kind);

protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The 18 × 18 green check glyph of an OK button.
QPixmap okGlyph();

}  // namespace tk
