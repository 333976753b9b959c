// modal.h — answers the modal boxes a test opens: records each box's caption and text, then presses OK.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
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

// While alive, polls for modal boxes and closes each one with OK. Before OK,
// `onBox` may run (for example to check what happens while a box is open);
// `keepOpenMs` holds each box open that long first, so timers tick inside it.
class ModalAnswerer {
public:
  explicit ModalAnswerer(int keepOpenMs = 0) : keepOpenMs_(keepOpenMs) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
  }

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

private:
  void poll() {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || !box->isVisible())
      return;
    if (box != current_) {
      current_ = box;
      opened_.start();
      boxes.append({box->windowTitle(), textOf(box)});
      if (onBox)
        onBox(boxes.back());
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
};

// Runs `action`, answering every box it opens, and returns what they said.
inline QList<SeenBox> answerBoxes(const std::function<void()>& action, int keepOpenMs = 0) {
  ModalAnswerer answerer(keepOpenMs);
  action();
  QApplication::processEvents();
  return answerer.boxes;
}

}  // namespace testing
