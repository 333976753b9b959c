// fixture.h — what Arrowlark's tests share: fresh windows, a working folder of arrow files, recorded error boxes.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "mouse/Unit1.h"
#include "mouse/unMain.h"
#include "support/sources.h"
#include "toolkit/application.h"
#include "toolkit/image.h"
#include "toolkit/picture.h"

namespace mousetest {

// The arrow files by direction (0 up, 1 left, 2 down, 3 right).
inline const QString kPlain[4] = {"str_up1.jpg", "str_left1.jpg", "str_down1.jpg", "str_righ1.jpg"};
inline const QString kHighlighted[4] = {"str_up2.jpg", "str_left2.jpg", "str_down2.jpg", "str_righ2.jpg"};
inline const QString kBuiltIn[4] = {":/mouse/up.jpg", ":/mouse/left.jpg", ":/mouse/down.jpg", ":/mouse/righ.jpg"};

inline tk::TImage* arrowBox(int d) {
  tk::TImage* const boxes[4] = {&fmMain->up, &fmMain->left, &fmMain->down, &fmMain->righ};
  return boxes[d];
}

// Whether the box holds the picture of `source` (a file name or a resource path).
inline bool shows(const tk::TImage& box, const QString& source) {
  if (box.Picture().Empty())
    return false;
  tk::TPicture expected;
  if (source.startsWith(u':'))
    expected.LoadFromResource(source);
  else
    expected.LoadFromFile(source);
  const QSize probe(24, 24);
  return box.Picture().Size() == expected.Size() && box.Picture().Render(probe) == expected.Render(probe);
}

// One test's world: the program's two windows, freshly built and shown as at
// start, run in a temporary folder holding the eight arrow files; error boxes
// are recorded instead of opened.
class Game {
public:
  Game() {
    tk::Application->setTitle(QStringLiteral("Arrowlark"));
    QVERIFY(folder_.isValid());
    for (const QString* names : {kPlain, kHighlighted})
      for (int d = 0; d < 4; ++d)
        QVERIFY(QFile::copy(testing::sourcePath(QStringLiteral("assets/arrows/") + names[d]), folder_.filePath(names[d])));
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(folder_.path());
    score = 0;
    direction = 0;
    tk::Application->OnException = [this](const QString& text) { errors << text; };
    tk::Application->CreateForm(fmMain);
    tk::Application->CreateForm(sl);
    fmMain->Show();
    QVERIFY(QTest::qWaitForWindowActive(fmMain));
  }

  ~Game() {
    tk::Application->OnException = nullptr;
    tk::Application->DestroyForms();
    QDir::setCurrent(previousDir_);
  }

  QString path(const QString& name) const { return folder_.filePath(name); }
  void remove(const QString& name) const { QFile::remove(path(name)); }
  void write(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      f.write(bytes);
  }

  QStringList errors;

private:
  QTemporaryDir folder_;
  QString previousDir_;
};

}  // namespace mousetest
