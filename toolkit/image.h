// image.h — TImage: a picture box drawn at its own size, stretched, or fitted keeping proportions.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QWidget>
#include <functional>

#include "toolkit/declare.h"
#include "toolkit/picture.h"

namespace tk {

// Where a picture of size `picture` lands in a box of size `box` when the
// aspect ratio is kept: at the top-left, sides truncated to whole pixels.
QSize proportionalSize(QSize picture, QSize box);

class TImage : public QWidget, public Declarable {
  Q_OBJECT
public:
  explicit TImage(QWidget* parent, const char* name = nullptr);

  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }
  // Loads into the box; on failure the box keeps its picture. A picture of
  // the bytes the box already shows does not repaint it.
  void LoadFromFile(const QString& fileName);
  void LoadFromResource(const QString& path);

  bool Stretch() const { return stretch_; }
  void setStretch(bool on);
  bool Proportional() const { return proportional_; }
  void setProportional(bool on);
  bool AutoSize() const { return autoSize_; }
  void setAutoSize(bool on);

  // The rectangle the picture covers inside the box (empty when none).
  QRect DrawnRect() const;

  std::function<void()> OnClick;
  // Runs OnClick inside the handler boundary: a mouse click and a screen reader's Press both come here.
  void Click();

  void declare(const ControlDecl& decl) override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void display(const TPicture& next);
  void pictureChanged();
  void updateOpacity();

  TPicture picture_;
  bool stretch_ = false;
  bool proportional_ = false;
  bool autoSize_ = false;
  bool pressed_ = false;
  bool failureReported_ = false;
};

}  // namespace tk
