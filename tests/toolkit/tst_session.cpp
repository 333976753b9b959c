// tst_session.cpp — on Windows the end of the session (log-off, shutdown) closes the main window once, as the player would.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTest>
#include <memory>

#include "toolkit/application.h"
#include "toolkit/colors.h"
#include "toolkit/form.h"

// After the toolkit: its key names are macros in <windows.h>.
#include <windows.h>

using namespace tk;

namespace {

class MainForm : public TForm {
public:
  int closes = 0;
  MainForm() : TForm("main") {
    load({.caption = QStringLiteral("Main"), .position = {40, 30}, .clientSize = {200, 120},
          .border = BorderStyle::bsSingle, .borderIcons = biSystemMenu, .color = clBtnFace, .font = {11, {}}},
         {});
    OnClose = [this](TCloseAction&) { ++closes; };
  }
};

struct Message {
  UINT id;
  WPARAM wParam;
};

}  // namespace

Q_DECLARE_METATYPE(Message)

class SessionTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TApplication> app_;
  MainForm* main_ = nullptr;

  // Hands a window message to the filters as the window procedure does;
  // true when one of them took it, with its answer in *answer.
  bool deliver(const Message& m, qintptr* answer = nullptr) {
    MSG msg{};
    msg.hwnd = HWND(main_->winId());
    msg.message = m.id;
    msg.wParam = m.wParam;
    msg.lParam = ENDSESSION_LOGOFF;
    qintptr result = -1;
    const bool taken = QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &msg, &result);
    if (answer)
      *answer = result;
    return taken;
  }

private slots:
  void init() {
    app_ = std::make_unique<TApplication>();
    app_->WatchSignals();
    app_->CreateForm(main_);
    main_->Show();
  }
  void cleanup() { app_.reset(); }

  void theSessionsEndClosesTheMainWindowOnce_data() {
    QTest::addColumn<QList<Message>>("messages");
    QTest::addColumn<int>("closes");
    QTest::addColumn<bool>("ending");
    // Windows asks every top-level window first, then tells each of them.
    QTest::newRow("log-off") << QList<Message>{{WM_QUERYENDSESSION, 0}, {WM_ENDSESSION, TRUE}} << 1 << true;
    QTest::newRow("told once per window") << QList<Message>{{WM_ENDSESSION, TRUE}, {WM_ENDSESSION, TRUE}} << 1
                                          << true;
    QTest::newRow("asked only") << QList<Message>{{WM_QUERYENDSESSION, 0}} << 0 << false;
    QTest::newRow("asked, then it goes on")
        << QList<Message>{{WM_QUERYENDSESSION, 0}, {WM_ENDSESSION, FALSE}} << 0 << false;
  }
  void theSessionsEndClosesTheMainWindowOnce() {
    QFETCH(QList<Message>, messages);
    QFETCH(int, closes);
    QFETCH(bool, ending);
    for (const Message& m : messages)
      deliver(m);
    QCOMPARE(main_->closes, closes);
    QCOMPARE(app_->Terminated(), ending);
    QCOMPARE(main_->isVisible(), !ending);
  }

  void theQuestionIsAnsweredYesBeforeQtSeesIt() {
    // Nothing to save: the program never holds the session up. Qt, had it
    // seen the question, would block the input until the end, and the
    // farewell box could not be answered.
    qintptr answer = 0;
    QVERIFY(deliver({WM_QUERYENDSESSION, 0}, &answer));
    QCOMPARE(answer, qintptr(TRUE));
    QVERIFY(deliver({WM_ENDSESSION, TRUE}));
  }
};

QTEST_MAIN(SessionTest)
#include "tst_session.moc"
