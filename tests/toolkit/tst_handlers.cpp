// tst_handlers.cpp — handlers that delete the control that runs them, or replace themselves while they run.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>

#include "support/input.h"
#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/pushbutton.h"
#include "toolkit/speedbutton.h"
#include "toolkit/timer.h"

using namespace tk;

namespace {

// One place a handler runs from: the control it belongs to, how the test sets it and the event
// that runs it. Each handler set here counts its runs in `runs` before it does anything else.
struct Site {
  QPointer<QObject> control;
  std::function<void(std::function<void()> body)> set;
  std::function<void()> fire;
  int runs = 0;

  Site() = default;
  Site(const Site&) = delete;
};

// Every handler's signature takes the same counting wrapper; its arguments are left as they came.
template <class Signature>
void handledBy(Site& site, std::function<Signature>& handler) {
  site.set = [&site, &handler](std::function<void()> body) {
    handler = [&runs = site.runs, body = std::move(body)](auto&&...) {
      ++runs;
      body();
    };
  };
}

void sendKey(QWidget* to, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(to, &press);
}

}  // namespace

class HandlersTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TApplication> app_;
  TForm* main_ = nullptr;
  TForm* other_ = nullptr;  // the form the sites live on; not the main one, whose close ends the program

  // The site `where` names, on the other form.
  void arrange(Site& site, const QString& where) {
    TForm* form = other_;
    if (where == QLatin1String("timer")) {
      auto* timer = new TTimer(form);
      timer->setInterval(5);
      timer->setEnabled(true);
      site.control = timer;
      handledBy(site, timer->OnTimer);
      site.fire = [&site] {
        const int before = site.runs;
        QVERIFY(QTest::qWaitFor([&] { return site.runs > before; }, 2000));
      };
    } else if (where == QLatin1String("push button") || where == QLatin1String("speed button") ||
               where == QLatin1String("picture box")) {
      QWidget* control = nullptr;
      if (where == QLatin1String("push button")) {
        auto* button = new TButton(form);
        handledBy(site, button->OnClick);
        control = button;
      } else if (where == QLatin1String("speed button")) {
        auto* button = new TSpeedButton(form);
        handledBy(site, button->OnClick);
        control = button;
      } else {
        auto* picture = new TImage(form);
        handledBy(site, picture->OnClick);
        control = picture;
      }
      control->setGeometry(10, 10, 60, 30);
      control->show();
      site.control = control;
      site.fire = [control = QPointer<QWidget>(control)] { QTest::mouseClick(control, Qt::LeftButton); };
    } else if (where == QLatin1String("default button")) {
      auto* button = new TButton(form);
      form->setDefaultButton(button);
      site.control = form;
      handledBy(site, button->OnClick);
      site.fire = [form] { sendKey(form, Qt::Key_Return); };
    } else if (where == QLatin1String("form's close")) {
      site.control = form;
      handledBy(site, form->OnClose);
      site.fire = [form] { form->Close(); };
    } else if (where == QLatin1String("form's key")) {
      site.control = form;
      handledBy(site, form->OnKeyDown);
      site.fire = [form] { sendKey(form, Qt::Key_Return); };  // the key that goes on to the default button
    } else if (where == QLatin1String("form's wheel")) {
      site.control = form;
      handledBy(site, form->OnMouseWheelDown);
      site.fire = [form] { testing::turnWheel(form, -240); };  // two notches in one turn
    } else if (where == QLatin1String("form's activation")) {
      site.control = form;
      handledBy(site, form->OnActivate);
      site.fire = [this, &site, form] {
        const int before = site.runs;
        main_->Show();
        QVERIFY(QTest::qWaitForWindowActive(main_));
        form->Show();
        QVERIFY(QTest::qWaitFor([&] { return site.runs > before; }, 2000));
      };
    } else if (where == QLatin1String("error box")) {
      site.control = app_.get();
      handledBy(site, app_->OnException);
      site.fire = [this] { app_->ShowException(QStringLiteral("broken")); };
    } else {
      QFAIL(qPrintable(where));
    }
    if (where != QLatin1String("form's activation")) {
      form->Show();
      QVERIFY(QTest::qWaitForWindowActive(form));
    }
  }

  // Every site of a control. The form's activation and the error box only in the second test: Qt
  // itself goes on with the window it has just activated, and the application outlives its hook.
  static void sites(bool deletable) {
    QTest::addColumn<QString>("where");
    for (const char* where :
         {"timer", "push button", "speed button", "picture box", "default button", "form's close", "form's key",
          "form's wheel"})
      QTest::newRow(where) << QString::fromLatin1(where);
    if (!deletable) {
      QTest::newRow("form's activation") << QStringLiteral("form's activation");
      QTest::newRow("error box") << QStringLiteral("error box");
    }
  }

private slots:
  void initTestCase() { app_ = std::make_unique<TApplication>(); }

  void init() {
    Application->CreateForm(main_);
    Application->CreateForm(other_);
    main_->Show();
    QVERIFY(QTest::qWaitForWindowActive(main_));
  }
  void cleanup() {
    Application->OnException = nullptr;
    Application->DestroyForms();
  }

  // Deleted with its control, the handler's own state must outlive the call, and the control's
  // event code must touch nothing of it afterwards.
  void aControlDeletedByItsOwnHandlerIsLeftAlone_data() { sites(true); }
  void aControlDeletedByItsOwnHandlerIsLeftAlone() {
    QFETCH(QString, where);
    Site site;
    arrange(site, where);
    QString said;
    site.set([&site, &said, word = QStringLiteral("deleted")] {
      delete site.control.data();
      said = word;  // the closure's own capture, read after its control has gone
    });
    site.fire();
    QCOMPARE(said, QStringLiteral("deleted"));
    QVERIFY(!site.control);
    QTest::qWait(30);  // a timer's next periods; the wheel's second notch had no one to go to
    QCOMPARE(site.runs, 1);
  }

  // The handler being replaced is the one running: it runs to its end, and the new one answers the
  // next event.
  void aHandlerThatReplacesItselfRunsToItsEnd_data() { sites(false); }
  void aHandlerThatReplacesItselfRunsToItsEnd() {
    QFETCH(QString, where);
    Site site;
    arrange(site, where);
    QString said;
    int replacements = 0;
    site.set([&site, &said, &replacements, word = QStringLiteral("replaced")] {
      site.set([&replacements] { ++replacements; });
      said = word;  // the closure's own capture, read after it was replaced
    });
    site.fire();
    QCOMPARE(said, QStringLiteral("replaced"));
    site.fire();
    QVERIFY(replacements >= 1);
  }
};

QTEST_MAIN(HandlersTest)
#include "tst_handlers.moc"
