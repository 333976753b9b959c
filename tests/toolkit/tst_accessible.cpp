// tst_accessible.cpp — what a screen reader gets from forms, picture boxes, buttons, labels and the slider.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QApplication>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "support/accessible.h"
#include "support/modal.h"
#include "toolkit/accessible.h"
#include "toolkit/application.h"
#include "toolkit/colors.h"
#include "toolkit/errors.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/messagebox.h"
#include "toolkit/pushbutton.h"
#include "toolkit/speedbutton.h"
#include "toolkit/trackbar.h"

using namespace tk;
using testing::iface;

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
    {.name = "hard", .bounds = {120, 90, 38, 13}, .caption = QStringLiteral("сложно")},
    {.name = "slider", .bounds = {0, 50, 150, 45}, .min = 0, .max = 4, .position = 2},
    {.name = "speed", .bounds = {60, 8, 40, 20}, .caption = QStringLiteral("ПУСК")},
    {.name = "push", .bounds = {100, 90, 40, 20}, .caption = QStringLiteral("Меню")},
    {.name = "bit", .bounds = {150, 90, 40, 20}, .caption = QStringLiteral("OK")},
};

const AccessibleDecl kAccessible[] = {
    {"back", {}, Decoration},
    {"knob", QStringLiteral("Ручка"), Pressable},
    {"count", QStringLiteral("Счёт")},
    {"slider", QStringLiteral("Уровень")},
    {"easy", {}, Describes, "slider"},
    {"hard", {}, Describes, "slider"},
};

class Form : public TForm {
public:
  TImage back{this, "back"};
  TImage knob{this, "knob"};
  TImage art{this, "art"};
  TLabel count{this, "count"};
  TLabel easy{this, "easy"};
  TLabel hard{this, "hard"};
  TTrackBar slider{this, "slider"};
  TSpeedButton speed{this, "speed"};
  TButton push{this, "push"};
  TBitBtn bit{this, "bit"};
  QMap<QString, int> clicks;
  Form() : TForm("form") {
    load(kDecl, kControls);
    declareAccessible(this, kAccessible);
    knob.OnClick = [this] { ++clicks[QStringLiteral("knob")]; };
    speed.OnClick = [this] { ++clicks[QStringLiteral("speed")]; };
    push.OnClick = [this] { ++clicks[QStringLiteral("push")]; };
    bit.OnClick = [this] { ++clicks[QStringLiteral("bit")]; };
  }
};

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

// What the toolkit sends a screen reader for announce(): from Qt 6.8 an announcement of the form (assertive:
// a newer text outdates the last), before it its notification child shown, holding the text.
struct Sent {
  QObject* from;
  QString text;
  bool operator==(const Sent&) const = default;
};
QList<Sent> sent;
QMap<QString, bool> assertive;  // by text, as Qt 6.8 and later mark them

void record(QAccessibleEvent* e) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  if (e->type() == QAccessible::Announcement) {
    auto* a = static_cast<QAccessibleAnnouncementEvent*>(e);
    sent.append({e->object(), a->message()});
    assertive[a->message()] = a->politeness() == QAccessible::AnnouncementPoliteness::Assertive;
  }
#else
  QAccessibleInterface* i = e->accessibleInterface();
  if (e->type() == QAccessible::ObjectShow && i && i->role() == QAccessible::Notification)
    sent.append({i->parent()->object(), i->text(QAccessible::Name)});
#endif
}

// Accessibility switched on, as a screen reader on the bus switches it, with the events recorded instead of sent.
class Recording {
public:
  Recording() : wasActive_(QAccessible::isActive()), before_(QAccessible::installUpdateHandler(record)) {
    sent.clear();
    assertive.clear();
    platform()->setActive(true);
  }
  ~Recording() {
    QAccessible::installUpdateHandler(before_);
    platform()->setActive(wasActive_);
  }
  static QPlatformAccessibility* platform() { return QGuiApplicationPrivate::platformIntegration()->accessibility(); }
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

private:
  bool wasActive_;
  QAccessible::UpdateHandler before_;
};

// Longer than any click Qt animates (100 ms): a click that comes late comes within it.
// A wait nested in a box's own loop takes the wake-up that the box's closing posts to that loop; on
// Windows the loop then sleeps until some later message comes. The zero timer is that message.
void waitOutLateClicks() {
  QTest::qWait(150);
  QTimer::singleShot(0, [] {});
}

// Runs `then` with the next modal box once it shows, from the event loop the box runs.
void whenABoxOpens(std::function<void(QWidget*)> then) {
  QWidget* before = QApplication::activeModalWidget();
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, before, then = std::move(then)] {
    QWidget* box = QApplication::activeModalWidget();
    if (box && box != before && box->isVisible()) {
      poll->deleteLater();
      poll->stop();
      then(box);
    }
  });
  poll->start();
}

QAbstractButton* okOf(QWidget* box) {
  if (auto* mb = qobject_cast<QMessageBox*>(box))
    return mb->button(QMessageBox::Ok);
  return box->findChild<QPushButton*>(QStringLiteral("OK"));
}

// The game's message box or the error box, open until something closes it.
void openBox(const QString& kind) {
  if (kind == u"error box")
    Application->ShowException(QStringLiteral("Сбой"));
  else
    MessageDlg(QStringLiteral("Ждём"), mtInformation, mbOK);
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
    const QStringList all{QStringLiteral("Ручка"), QString(),          QStringLiteral("Счёт"),
                          QStringLiteral("легко"), QStringLiteral("сложно"), QStringLiteral("Уровень"),
                          QStringLiteral("ПУСК"),  QStringLiteral("Меню"),   QStringLiteral("OK")};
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

  void aPressablePictureIsAButtonWithAPressAndNoFocus() {
    QAccessibleInterface* knob = iface(&form->knob);
    QCOMPARE(knob->role(), QAccessible::Button);
    QCOMPARE(knob->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    QVERIFY(!knob->state().focusable);
    QVERIFY(iface(&form->art)->actionInterface()->actionNames().isEmpty());
  }

  void buttonsReadTheirCaptionsAndStates() {
    QCOMPARE(iface(&form->speed)->role(), QAccessible::Button);
    QCOMPARE(iface(&form->speed)->text(QAccessible::Name), QStringLiteral("ПУСК"));
    QVERIFY(!iface(&form->speed)->state().focusable);  // a speed button stays out of the keyboard
    QCOMPARE(iface(&form->push)->text(QAccessible::Name), QStringLiteral("Меню"));
    QVERIFY(iface(&form->push)->state().focusable);
    form->bit.setDefault(true);
    QVERIFY(iface(&form->bit)->state().defaultButton);
    form->speed.setEnabled(false);
    QVERIFY(iface(&form->speed)->state().disabled);
  }

  // Press through accessibility is a click at the control's place: what a click cannot reach, it cannot either.
  void aPressActsExactlyAsAClick_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<int>("clicks");
    for (const char* control : {"knob", "speed", "push", "bit"}) {
      QTest::addRow("%s shown", control) << control << "shown" << 1;
      QTest::addRow("%s hidden", control) << control << "hidden" << 0;
      QTest::addRow("%s disabled", control) << control << "disabled" << 0;
      QTest::addRow("%s under a modal box", control) << control << "box" << 0;
    }
  }
  void aPressActsExactlyAsAClick() {
    QFETCH(QString, control);
    QFETCH(QString, condition);
    QFETCH(int, clicks);
    auto* w = form->findChild<QWidget*>(control);
    QVERIFY(w);
    QCOMPARE(iface(w)->actionInterface()->actionNames().value(0), QAccessibleActionInterface::pressAction());
    w->setVisible(condition != u"hidden");
    w->setEnabled(condition != u"disabled");
    if (condition == u"box") {
      testing::ModalAnswerer answerer;
      answerer.onBox = [w](const testing::SeenBox&) { press(w); };
      MessageDlg(QStringLiteral("Ждём"), mtInformation, mbOK);
      QCOMPARE(answerer.boxes.size(), 1);
      QCoreApplication::processEvents();
    } else {
      press(w);
    }
    waitOutLateClicks();
    QCOMPARE(form->clicks.value(control), clicks);
  }

  // Every button of every window, the boxes' own included, and the slider's value: what a box
  // blocks takes no accessible action or value, and the same works once nothing blocks it.
  void nothingABoxBlocksTakesAnAccessibleActionOrValue_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("above");  // the box opened over the target's window; empty: none
    for (const char* box : {"message box", "error box"}) {
      QTest::addRow("slider under the %s", box) << "slider" << box;
      QTest::addRow("%s OK, nothing above", box) << box << QString();
    }
    QTest::newRow("slider, nothing above") << "slider" << QString();
    QTest::newRow("message box OK under the error box") << "message box" << "error box";
    QTest::newRow("error box OK under a message box") << "error box" << "message box";
  }
  void nothingABoxBlocksTakesAnAccessibleActionOrValue() {
    QFETCH(QString, target);
    QFETCH(QString, above);
    const int before = form->slider.value();
    const auto act = [&target](QWidget* w) {
      QAccessibleInterface* i = iface(w);
      if (target == u"slider")
        i->valueInterface()->setCurrentValue(i->valueInterface()->currentValue().toInt() + 1);
      else
        i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
      waitOutLateClicks();
    };
    bool took = false;  // whether the action changed what it acts on
    if (target == u"slider") {
      if (above.isEmpty()) {
        act(&form->slider);
      } else {
        whenABoxOpens([&](QWidget* box) {
          act(&form->slider);
          okOf(box)->click();
        });
        openBox(above);
      }
      took = form->slider.value() != before;
    } else {
      // The target box is open; a Press on its OK closes it, unless a box above blocks it.
      whenABoxOpens([&](QWidget* targetBox) {
        if (above.isEmpty()) {
          act(okOf(targetBox));
          took = !targetBox->isVisible();
        } else {
          whenABoxOpens([&, targetBox](QWidget* upper) {
            act(okOf(targetBox));
            took = !targetBox->isVisible();
            okOf(upper)->click();
          });
          openBox(above);
        }
        if (targetBox->isVisible())
          okOf(targetBox)->click();
      });
      openBox(target);
    }
    QCOMPARE(took, above.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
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

  // Orca names a control by its labels before its own name, so captions beside it are its description.
  void captionsBesideAControlAreItsDescriptionNotItsName() {
    QAccessibleInterface* slider = iface(&form->slider);
    QCOMPARE(slider->text(QAccessible::Name), QStringLiteral("Уровень"));
    QCOMPARE(slider->text(QAccessible::Description), QStringLiteral("легко, сложно"));
    QVERIFY(slider->relations(QAccessible::Label).isEmpty());
    QVERIFY(iface(&form->easy)->relations(QAccessible::Labelled).isEmpty());
  }

  // The events reach a screen reader only on a live accessibility bus: the end-to-end suite hears Orca speak them.
  void anAnnouncementComesFromTheActiveWindowOnly() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QSKIP("Qt's announcements leave nothing in the tree to read here");
#else
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QAccessibleInterface* f = iface(form);
    const int controls = f->childCount();
    announce(form, QStringLiteral("вверх"));
    announce(form, QStringLiteral("влево"));
    // A notification, the form's last child, not drawn and not reviewable, holding the last text.
    QCOMPARE(f->childCount(), controls + 1);
    QAccessibleInterface* note = f->child(controls);
    QCOMPARE(note->role(), QAccessible::Notification);
    QCOMPARE(note->text(QAccessible::Name), QStringLiteral("влево"));
    QCOMPARE(f->indexOfChild(note), controls);
    QCOMPARE(note->parent()->object(), form);
    QVERIFY(note->state().invisible);
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    announce(form, QStringLiteral("вниз"));
    QCOMPARE(note->text(QAccessible::Name), QStringLiteral("влево"));
#endif
  }

  // Each Qt has one route (see record()); the end-to-end suite hears Orca speak what goes out by it.
  void anAnnouncementGoesOutFromTheActiveWindowOnly() {
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    Recording recording;
    QVERIFY(QAccessible::isActive());
    announce(form, QStringLiteral("вверх"));
    announce(form, QStringLiteral("вверх"));  // the same text again is a new tick, said again
    announce(form, QStringLiteral("влево"));
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    announce(form, QStringLiteral("вниз"));
    const QList<Sent> expected{{form, QStringLiteral("вверх")}, {form, QStringLiteral("вверх")},
                               {form, QStringLiteral("влево")}};
    QCOMPARE(sent, expected);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QVERIFY(assertive.value(QStringLiteral("вверх")) && assertive.value(QStringLiteral("влево")));
#endif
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
