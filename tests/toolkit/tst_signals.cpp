// tst_signals.cpp — the system's requests to end (SIGTERM, SIGINT, SIGHUP) end the program at once, boxes or not.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "toolkit/application.h"
#include "toolkit/colors.h"
#include "toolkit/form.h"
#include "toolkit/messagebox.h"

using namespace tk;

namespace {

class MainForm : public TForm {
public:
  MainForm() : TForm("main") {
    load({.caption = QStringLiteral("Main"), .position = {40, 30}, .clientSize = {200, 120},
          .border = BorderStyle::bsSingle, .borderIcons = biSystemMenu, .color = clBtnFace, .font = {11, {}}},
         {});
  }
};

// Counts the boxes that are shown, whichever loop shows them.
class BoxWatch : public QObject {
public:
  int shown = 0;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isModal())
      ++shown;
    return false;
  }
};

// Runs body in a child process, whose exit code is body's result, and
// returns the child's wait status; a child still there after 5 s is killed.
int inChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0)
    std::_Exit(body());
  int status = 0;
  for (int waited = 0; ::waitpid(pid, &status, WNOHANG) == 0; waited += 10) {
    if (waited >= 5000) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    QTest::qSleep(10);
  }
  return status;
}

// Runs the event loop until done() holds or 1 s has passed.
bool loopUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 1000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

}  // namespace

class SignalsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    // The runner may have been started with SIGHUP ignored (nohup); the rows
    // below need the dispositions a program normally starts with.
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
      ::signal(sig, SIG_DFL);
  }

  void eachRequestEndsTheProgramAtOnceWithNoFurtherBox_data() {
    QTest::addColumn<int>("sig");
    QTest::addColumn<QString>("during");
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
      const QByteArray name = sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : "SIGHUP";
      QTest::newRow(name + ", no box") << sig << "nothing";
      QTest::newRow(name + ", a message box open") << sig << "message box";
      QTest::newRow(name + ", the error box open") << sig << "error box";
    }
  }
  void eachRequestEndsTheProgramAtOnceWithNoFurtherBox() {
    QFETCH(int, sig);
    QFETCH(QString, during);
    MainForm* main = nullptr;  // outlives app, whose end clears it
    auto app = std::make_unique<TApplication>();
    app->WatchSignals();
    app->CreateForm(main);
    int closes = 0;
    main->OnClose = [&](TCloseAction&) {  // both games say goodbye here
      ++closes;
      MessageDlg(QStringLiteral("farewell"), mtWarning, mbOK);
    };

    // A handler that opens a box and, once it returns, another one and a
    // window: an ending program must show neither.
    bool handlerReturned = false;
    QTimer::singleShot(0, [&] {
      guarded([&] {
        if (during == u"message box")
          MessageDlg(QStringLiteral("first"), mtInformation, mbOK);
        else if (during == u"error box")
          Application->ShowException(QStringLiteral("broken"));
        else
          return;
        MessageDlg(QStringLiteral("second"), mtInformation, mbOK);
        main->Show();
      });
      handlerReturned = true;
    });

    BoxWatch boxes;
    qApp->installEventFilter(&boxes);
    QElapsedTimer sinceSignal;
    QTimer sender;
    sender.setInterval(5);
    connect(&sender, &QTimer::timeout, [&] {
      const bool ready = during == u"nothing" || (QApplication::activeModalWidget() &&
                                                  QApplication::activeModalWidget()->isVisible());
      if (ready && !sinceSignal.isValid()) {
        main->hide();  // so a later Show() would be seen
        sinceSignal.start();
        ::raise(sig);
      }
    });
    sender.start();
    QTimer bound;  // never hang the suite: this ends every loop too, but late
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    bound.start(5000);

    app->Run();
    const qint64 took = sinceSignal.isValid() ? sinceSignal.elapsed() : -1;
    qApp->removeEventFilter(&boxes);
    QVERIFY(sinceSignal.isValid());
    QVERIFY2(took >= 0 && took < 1000, qPrintable(QString::number(took)));
    QCOMPARE(closes, 0);
    QCOMPARE(boxes.shown, during == u"nothing" ? 0 : 1);
    QVERIFY(handlerReturned);
    QVERIFY(!main->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(app->Terminated());
    QCOMPARE(app->EndedBySignal(), sig);
  }

  void aHangupInheritedAsIgnoredStaysIgnoredWhileTheOthersStillEnd() {
    const int status = inChild([] {
      ::signal(SIGHUP, SIG_IGN);  // as nohup starts it
      auto* app = new TApplication();  // the child ends without taking it down
      app->WatchSignals();
      ::raise(SIGHUP);
      if (loopUntil([app] { return app->Terminated(); }))
        return 1;
      ::raise(SIGTERM);
      return loopUntil([app] { return app->EndedBySignal() == SIGTERM; }) ? 0 : 2;
    });
    QVERIFY2(WIFEXITED(status), "the child died");
    QCOMPARE(WEXITSTATUS(status), 0);
  }

  void theHandlerLeavesErrnoAsItFoundItWhenItsWriteFails() {
    const int status = inChild([] {
      auto* app = new TApplication();
      app->WatchSignals();
      // Every descriptor gone, the handler's write fails: whatever the
      // interrupted code was about to read in errno must still be there.
      for (int fd = 3; fd < 1024; ++fd)
        ::close(fd);
      errno = EDOM;
      ::raise(SIGTERM);
      return errno == EDOM ? 0 : 1;
    });
    QVERIFY2(WIFEXITED(status), "the child died");
    QCOMPARE(WEXITSTATUS(status), 0);
  }

  void aSecondRequestBeforeTheLoopTookTheFirstEndsTheProgramByItAtOnce() {
    const int status = inChild([] {
      auto* app = new TApplication();
      app->WatchSignals();
      ::raise(SIGINT);  // the loop is busy and does not take it
      ::raise(SIGINT);
      return 0;
    });
    QVERIFY2(WIFSIGNALED(status), "the child outlived its second Ctrl+C");
    QCOMPARE(WTERMSIG(status), SIGINT);
  }
};

QTEST_MAIN(SignalsTest)
#include "tst_signals.moc"
