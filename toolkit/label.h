// label.h — TLabel: one line of text, left-aligned and vertically centred, clipped at its edges.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QLabel>

#include "toolkit/declare.h"

namespace tk {

class TLabel : public QLabel, public Declarable {
  Q_OBJECT
public:
  explicit TLabel(QWidget* parent, const char* name = nullptr);

  QString Caption() const { return text(); }
  void setCaption(const QString& text);
  bool AutoSize() const { return autoSize_; }
  void setAutoSize(bool on);
  bool Transparent() const { return !autoFillBackground(); }
  void setTransparent(bool on);

  void declare(const ControlDecl& decl) override;

protected:
  bool event(QEvent* e) override;

private:
  bool autoSize_ = true;
  bool fitDue_ = false;  // to be sized to its text when first shown
  void fit();
};

}  // namespace tk
