// tst_accessible.cpp — what a screen reader gets from forms, picture boxes, labels and the slider.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QApplication>
#include <QTest>

#include "support/modal.h"
#include "toolkit/accessible.h"
#include "toolkit/application.h"
#include "toolkit/colors.h"
#include "toolkit/errors.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/trackbar.h"

#include "common/messagedlg.h"

using namespace tk;

namespace {

const FormDecl kDecl{
    .caption = QStringLiteral("Окно"),
    .position = {40, 30},
    .clientSize = {200, 120},
    .border = BorderStyle::bsSingle,
    .borderIcons = biSystemMenu | biMinimize,
    .color = clBtnFace,
};

const ControlDecl kControls[] = {
    {.name = "back", .bounds = {0, 0, 200, 120}, .options = Stretch},
    {.name = "knob", .bounds = {8, 8, 15, 15}, .options = Stretch},
    {.name = "art", .bounds = {30, 8, 15, 15}, .options = Stretch},
    {.name = "count", .bounds = {120, 8, 70, 37}, .caption = QStringLiteral("7")},
    {.name = "easy", .bounds = {0, 90, 29, 13}, .caption = QStringLiteral("легко")},
    {.name = "slider", .bounds = {0, 50, 150, 45}, .min = 0, .max = 4, .position = 2},
};

const AccessibleDecl kAccessible[] = {
    {"back", {}, Decoration},
    {"knob", QStringLiteral("Ручка"), Pressable},
    {"count", QStringLiteral("Счёт")},
    {"slider", QStringLiteral("Уровень")},
    {"easy", {}, LabelFor, "slider"},
};

class Form : public TForm {
public:
  TImage back{this, "back"};
  TImage knob{this, "knob"};
  TImage art{this, "art"};
  TLabel count{this, "count"};
  TLabel easy{this, "easy"};
  TTrackBar slider{this, "slider"};
  int clicks = 0;
  Form() : TForm("form") {
    load(kDecl, kControls);
    declareAccessible(this, kAccessible);
    knob.OnClick = [this] { ++clicks; };
  }
};

QAccessibleInterface* iface(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

QStringList childNames(QWidget* form) {
  QStringList names;
  QAccessibleInterface* f = iface(form);
  for (int i = 0; i < f->childCount(); ++i)
    names << f->child(i)->text(QAccessible::Name);
  return names;
}

void press(QWidget* w) {
  iface(w)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
}

}  // namespace

class AccessibleTest : public QObject {
  Q_OBJECT
  TApplication app;
  Form* form = nullptr;

private slots:
  void init() {
    form = new Form;
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
  }
  void cleanup() {
    delete form;
    form = nullptr;
  }

  void aWindowReadsAsAFrameOfItsShownControlsWithoutDecorations() {
    QCOMPARE(iface(form)->role(), QAccessible::Window);
    QCOMPARE(iface(form)->text(QAccessible::Name), QStringLiteral("Окно"));
    const QStringList all{QStringLiteral("Ручка"), QString(), QStringLiteral("Счёт"), QStringLiteral("легко"),
                          QStringLiteral("Уровень")};
    QCOMPARE(childNames(form), all);
    form->knob.setVisible(false);
    QCOMPARE(childNames(form), all.mid(1));
    QCOMPARE(iface(form)->indexOfChild(iface(&form->knob)), -1);
    form->knob.setVisible(true);
    QCOMPARE(childNames(form), all);
    QCOMPARE(iface(form)->indexOfChild(iface(&form->count)), 2);
  }

  void noControlReadsAsItsObjectName() {
    QCOMPARE(iface(&form->art)->text(QAccessible::Name), QString());
    QCOMPARE(iface(&form->art)->role(), QAccessible::Graphic);
    TTrackBar bare(form, "bare");
    bare.declare({.name = "bare", .bounds = {0, 0, 50, 20}, .max = 4});
    QCOMPARE(iface(&bare)->text(QAccessible::Name), QString());
  }

  void aPressablePictureIsAButtonWhosePressIsItsClick_data() {
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("boxOpen");
    QTest::addColumn<int>("clicks");
    QTest::newRow("shown") << false << false << false << 1;
    QTest::newRow("hidden") << true << false << false << 0;
    QTest::newRow("disabled") << false << true << false << 0;
    QTest::newRow("under a modal box") << false << false << true << 0;
  }
  void aPressablePictureIsAButtonWhosePressIsItsClick() {
    QFETCH(bool, hidden);
    QFETCH(bool, disabled);
    QFETCH(bool, boxOpen);
    QFETCH(int, clicks);
    QAccessibleInterface* knob = iface(&form->knob);
    QCOMPARE(knob->role(), QAccessible::Button);
    QCOMPARE(knob->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    QVERIFY(!knob->state().focusable);
    QVERIFY(iface(&form->art)->actionInterface()->actionNames().isEmpty());
    form->knob.setVisible(!hidden);
    form->knob.setEnabled(!disabled);
    if (boxOpen) {
      testing::ModalAnswerer answerer;
      answerer.onBox = [this](const testing::SeenBox&) { press(&form->knob); };
      MessageDlg(QStringLiteral("Ждём"), mtInformation, mbOK);
      QCOMPARE(answerer.boxes.size(), 1);
      QCoreApplication::processEvents();
    } else {
      press(&form->knob);
    }
    QCOMPARE(form->clicks, clicks);
  }

  void aPressThatFailsOpensTheErrorBoxAsAClickDoes() {
    QStringList errors;
    Application->OnException = [&errors](const QString& text) { errors << text; };
    form->knob.OnClick = [] { throw Exception(QStringLiteral("Сломано")); };
    press(&form->knob);
    Application->OnException = nullptr;
    QCOMPARE(errors, QStringList{QStringLiteral("Сломано.")});
  }

  void aLabelReadsItsOwnNameAndItsText() {
    QAccessibleInterface* count = iface(&form->count);
    QCOMPARE(count->role(), QAccessible::StaticText);
    QCOMPARE(count->text(QAccessible::Name), QStringLiteral("Счёт"));
    QVERIFY(count->textInterface());
    QCOMPARE(count->textInterface()->text(0, count->textInterface()->characterCount()), QStringLiteral("7"));
    form->count.setCaption(QStringLiteral("12"));
    QCOMPARE(count->text(QAccessible::Name), QStringLiteral("Счёт"));
    QCOMPARE(count->textInterface()->text(0, count->textInterface()->characterCount()), QStringLiteral("12"));
    // A label without a name of its own reads its text as its name.
    QCOMPARE(iface(&form->easy)->text(QAccessible::Name), QStringLiteral("легко"));
  }

  void aLabelForAControlIsItsLabelBothWays() {
    QAccessibleInterface* slider = iface(&form->slider);
    QCOMPARE(slider->text(QAccessible::Name), QStringLiteral("Уровень"));
    const auto labels = slider->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->object(), &form->easy);
    const auto labelled = iface(&form->easy)->relations(QAccessible::Labelled);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled.first().first->object(), &form->slider);
  }

  // The events themselves reach a screen reader only on a live accessibility bus: the end-to-end suite
  // listens for them.
  void aPictureReadsTheDescriptionLastSet() {
    QAccessibleInterface* art = iface(&form->art);
    QCOMPARE(art->text(QAccessible::Description), QString());
    setAccessibleDescription(&form->art, QStringLiteral("выделена"), Announce::Always);
    QCOMPARE(art->text(QAccessible::Description), QStringLiteral("выделена"));
    setAccessibleDescription(&form->art, QString(), Announce::IfChanged);
    QCOMPARE(art->text(QAccessible::Description), QString());
  }
};

QTEST_MAIN(AccessibleTest)
#include "tst_accessible.moc"
