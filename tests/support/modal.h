// modal.h — answers the modal boxes a test opens: records each box's caption and text as it shows, then presses OK.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace testing {

struct SeenBox {
  QString caption;
  QString text;
};

// While alive, records every modal box as it shows and closes each one with OK.
// Before OK, `onBox` may run (for example to check what happens while a box is
// open); `keepOpenMs` holds each box open that long first, so timers tick inside it.
// Boxes are recorded when shown, not when a poll finds them: a box opened over
// another before the next poll (a timer inside the first one's loop) would
// otherwise be seen first.
class ModalAnswerer : public QObject {
public:
  explicit ModalAnswerer(int keepOpenMs = 0) : keepOpenMs_(keepOpenMs) {
    qApp->installEventFilter(this);
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
  }
  ~ModalAnswerer() override { qApp->removeEventFilter(this); }

  QList<SeenBox> boxes;
  std::function<void(const SeenBox&)> onBox;

  QStringList texts() const {
    QStringList t;
    for (const auto& b : boxes)
      t << b.text;
    return t;
  }

  static QString textOf(QWidget* box) {
    if (auto* mb = qobject_cast<QMessageBox*>(box))
      return mb->text();
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("message")))
      return label->text();
    return {};
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow() && w->isModal()) {
        shownAt_[w] = boxes.size();
        boxes.append({w->windowTitle(), textOf(w)});
      }
    }
    return false;
  }

private:
  void poll() {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || !box->isVisible())
      return;
    if (box != current_) {
      current_ = box;
      opened_.start();
      if (!shownAt_.contains(box)) {  // shown before this answerer was made
        shownAt_[box] = boxes.size();
        boxes.append({box->windowTitle(), textOf(box)});
      }
      if (onBox)
        onBox(boxes[shownAt_[box]]);
    }
    if (opened_.elapsed() < keepOpenMs_)
      return;
    current_ = nullptr;
    if (auto* mb = qobject_cast<QMessageBox*>(box)) {
      mb->button(QMessageBox::Ok) ? mb->button(QMessageBox::Ok)->click() : mb->accept();
    } else if (auto* ok = box->findChild<QPushButton*>(QStringLiteral("OK"))) {
      ok->click();
    } else if (auto* dlg = qobject_cast<QDialog*>(box)) {
      dlg->accept();
    }
  }

  QTimer timer_;
  int keepOpenMs_;
  QWidget* current_ = nullptr;
  QElapsedTimer opened_;
  QHash<QWidget*, qsizetype> shownAt_;  // each box's latest showing, as an index into boxes
};

// Runs `action`, answering every box it opens, and returns what they said.
inline QList<SeenBox> answerBoxes(const std::function<void()>& action, int keepOpenMs = 0) {
  ModalAnswerer answerer(keepOpenMs);
  action();
  QApplication::processEvents();
  return answerer.boxes;
}

}  // namespace testing
