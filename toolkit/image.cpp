// image.cpp — picture box painting without smoothing, and click handling.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/image.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "toolkit/boundary.h"
#include "toolkit/errors.h"

namespace tk {

QSize proportionalSize(QSize picture, QSize box) {
  const int w = picture.width(), h = picture.height();
  const int cw = box.width(), ch = box.height();
  if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0)
    return {};
  const double a = double(w) / double(h);
  int dw, dh;
  if (w > h) {
    dw = cw;
    dh = int(cw / a);
    if (dh > ch) {
      dh = ch;
      dw = int(ch * a);
    }
  } else {
    dh = ch;
    dw = int(ch * a);
    if (dw > cw) {
      dw = cw;
      dh = int(cw / a);
    }
  }
  return {dw, dh};
}

namespace {

// One such box at a time: pictures drawn while it is open (a running round
// loads new ones at every tick) would otherwise stack boxes.
void reportDrawFailure(int code) {
  static bool boxOpen = false;
  if (boxOpen)
    return;
  boxOpen = true;
  reportFailure(EJPEG(code).message());
  boxOpen = false;
}

}  // namespace

TImage::TImage(QWidget* parent, const char* name) : QWidget(parent) {
  if (name)
    setObjectName(QString::fromLatin1(name));
  setFocusPolicy(Qt::NoFocus);
}

void TImage::LoadFromFile(const QString& fileName) {
  TPicture next;
  next.LoadFromFile(fileName);
  display(next);
}

void TImage::LoadFromResource(const QString& path) {
  TPicture next;
  next.LoadFromResource(path);
  display(next);
}

void TImage::display(const TPicture& next) {
  // The same bytes again change nothing on screen, unless they failed to
  // draw: that is reported again at every load, as a new picture would be.
  if (next.SameContent(picture_) && !failureReported_)
    return;
  picture_ = next;
  pictureChanged();
}

void TImage::setStretch(bool on) {
  if (stretch_ != on) {
    stretch_ = on;
    updateOpacity();
    update();
  }
}

void TImage::setProportional(bool on) {
  if (proportional_ != on) {
    proportional_ = on;
    updateOpacity();
    update();
  }
}

void TImage::setAutoSize(bool on) {
  autoSize_ = on;
  pictureChanged();
}

void TImage::pictureChanged() {
  failureReported_ = false;
  if (autoSize_ && !picture_.Empty())
    resize(picture_.Size());
  updateOpacity();
  update();
}

// A picture that covers the whole box hides what lies behind it; saying so
// spares repainting the window and the pictures underneath at every change.
// The pictures are JPEG files, which have no transparency.
void TImage::updateOpacity() {
  setAttribute(Qt::WA_OpaquePaintEvent, !picture_.Empty() && !picture_.Failed() && DrawnRect() == rect());
}

void TImage::resizeEvent(QResizeEvent*) { updateOpacity(); }

QRect TImage::DrawnRect() const {
  if (picture_.Empty())
    return {};
  if (!stretch_)
    return QRect(QPoint(0, 0), picture_.Size());
  if (proportional_)
    return QRect(QPoint(0, 0), proportionalSize(picture_.Size(), size()));
  return rect();
}

void TImage::paintEvent(QPaintEvent* event) {
  const QRect drawn = DrawnRect();
  if (drawn.isEmpty())
    return;
  // Scale in device pixels ourselves so a high-dpi screen also gets plain
  // repeated pixels, never a smoothed picture.
  const qreal dpr = devicePixelRatioF();
  const QSize device(qRound(drawn.width() * dpr), qRound(drawn.height() * dpr));
  QImage img = picture_.Render(device);
  if (img.isNull()) {
    if (testAttribute(Qt::WA_OpaquePaintEvent)) {
      // Nothing to cover the box with after all: let what is behind it show.
      setAttribute(Qt::WA_OpaquePaintEvent, false);
      update();
    }
    if (picture_.Failed() && !failureReported_) {
      failureReported_ = true;  // once per loaded picture
      const int code = picture_.FailureCode();
      // Painting cannot open a modal box; report once the paint is over.
      QTimer::singleShot(0, qApp, [code] { reportDrawFailure(code); });
    }
    return;
  }
  img.setDevicePixelRatio(dpr);
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // A rectangle at a time, each a plain copy: under a clip of several
  // rectangles Qt takes its general path, which hands rows to worker threads.
  for (const QRect& r : event->region()) {
    p.setClipRect(r);
    p.drawImage(drawn.topLeft(), img);
  }
}

void TImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    pressed_ = true;
  event->accept();
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton)
    pressed_ = false;
  event->accept();
  if (click)
    Click();
}

void TImage::Click() { runHandler(this, OnClick); }

void TImage::declare(const ControlDecl& d) {
  if (d.options & tk::AlClient)
    setGeometry(parentWidget() ? parentWidget()->rect() : d.bounds);
  else
    setGeometry(d.bounds);
  setStretch(d.options & tk::Stretch);
  setProportional(d.options & tk::Proportional);
  if (d.picture)
    LoadFromResource(QString::fromLatin1(d.picture));
  setAutoSize(d.options & tk::AutoSize);
  setVisible(!(d.options & tk::Hidden));
}

}  // namespace tk
