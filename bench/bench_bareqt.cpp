// bench_bareqt.cpp — a bare Qt window of Arrowlark's size with one button, the yardstick of bench/startup.py.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
// One captioned button, since every window of the games shows text: without it Qt would map the window before
// loading any font, which no window with text can.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare"));
  window.resize(500, 400);
  QPushButton button(QStringLiteral("СТАРТ"), &window);
  button.adjustSize();
  window.show();
  return app.exec();
}
