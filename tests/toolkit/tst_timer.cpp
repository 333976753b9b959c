// tst_timer.cpp — the timer's period rules, and ticks whose handler fails.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "toolkit/application.h"
#include "toolkit/errors.h"
#include "toolkit/timer.h"

using namespace tk;

class TimerTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<TApplication> app_;

  // Holds up the timer's tick by `ms` before it reaches the timer: the only precise single-shot
  // QTimer running in these tests is the one inside TTimer.
  class LateTicks : public QObject {
  public:
    explicit LateTicks(int ms) : ms_(ms) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      auto* timer = qobject_cast<QTimer*>(watched);
      if (event->type() == QEvent::Timer && timer && timer->isSingleShot() &&
          timer->timerType() == Qt::PreciseTimer) {
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < ms_) {
        }
      }
      return false;
    }

  private:
    int ms_;
  };

  // Milliseconds from now until the timer's next tick, bounded by limitMs.
  static qint64 msToNextTick(TTimer& t, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    bool ticked = false;
    t.OnTimer = [&] { ticked = true; };
    while (!ticked && clock.elapsed() < limitMs)
      QTest::qWait(1);
    return ticked ? clock.elapsed() : -1;
  }

private slots:
  void initTestCase() { app_ = std::make_unique<TApplication>(); }

  void aNewTimerIsStoppedWithTheDefaultInterval() {
    TTimer t(nullptr);
    QCOMPARE(t.Interval(), 1000);
    QVERIFY(!t.Enabled());
  }

  void enablingStartsAFullPeriod() {
    TTimer t(nullptr);
    t.setInterval(150);
    t.setEnabled(true);
    const qint64 ms = msToNextTick(t, 2000);
    QVERIFY(ms >= 145);
  }

  void aDifferentIntervalOnARunningTimerStartsAFreshPeriod() {
    TTimer t(nullptr);
    t.setInterval(400);
    t.setEnabled(true);
    QTest::qWait(250);
    t.setInterval(300);  // without a restart the tick would come in ~150 ms
    QVERIFY(msToNextTick(t, 3000) >= 290);
  }

  void writingTheHeldValuesChangesNothing() {
    TTimer t(nullptr);
    t.setInterval(400);
    t.setEnabled(true);
    QTest::qWait(250);
    t.setInterval(400);
    t.setEnabled(true);
    // A restart would put the tick ~400 ms from now; unchanged it is ~150 ms.
    const qint64 ms = msToNextTick(t, 3000);
    QVERIFY(ms >= 0 && ms < 380);
  }

  void aLateTickIsFollowedByAFullPeriod() {
    TTimer t(nullptr);
    QElapsedTimer clock;
    QList<qint64> at;
    t.OnTimer = [&] { at << clock.elapsed(); };
    t.setInterval(100);
    clock.start();
    t.setEnabled(true);
    // The loop is busy when the first tick falls due (at 100 ms) and frees it 60 ms late.
    QTimer::singleShot(30, [&] {
      while (clock.elapsed() < 160) {
      }
    });
    QTRY_VERIFY_WITH_TIMEOUT(at.size() >= 2, 2000);
    t.setEnabled(false);
    QVERIFY2(at[0] >= 155, qPrintable(QString::number(at[0])));
    QVERIFY2(at[1] - at[0] >= 95, qPrintable(QStringLiteral("ticks at %1 and %2 ms").arg(at[0]).arg(at[1])));
  }

  // Each of 60 ticks is held up 15 ms before its handler runs (an application-wide filter stands in
  // for a busy machine). Counted from the previous tick that lateness would add up to 900 ms, 18
  // periods; a clock keeps its planned times, so its 60th tick comes about 60 periods after the start.
  void aClockKeepsItsPlannedTimesThroughLateTicks() {
    constexpr int period = 50, late = 15, ticks = 60;
    TTimer t(nullptr);
    t.setKeepsTime(true);
    QElapsedTimer clock;
    QList<qint64> at;
    t.OnTimer = [&] { at << clock.elapsed(); };
    LateTicks hold(late);
    qApp->installEventFilter(&hold);
    t.setInterval(period);
    clock.start();
    t.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(at.size() >= ticks, 10 * ticks * period);
    t.setEnabled(false);
    qApp->removeEventFilter(&hold);
    const QString seen = QStringLiteral("tick %1 at %2 ms").arg(ticks).arg(at[ticks - 1]);
    // Never ahead: no tick before its planned time.
    for (int k = 0; k < ticks; ++k)
      QVERIFY2(at[k] >= (k + 1) * period - 1, qPrintable(QStringLiteral("tick %1 at %2 ms").arg(k + 1).arg(at[k])));
    // Not behind by the lateness added up: a busy test machine may delay the last tick or skip a
    // few periods, but stays well within a third of the 18 periods that adding up would cost.
    QVERIFY2(at[ticks - 1] < ticks * period + ticks * late / 3, qPrintable(seen));
  }

  // A clock held up for three and a half periods takes one tick when the loop runs again and skips the
  // periods it missed altogether: by its next planned time it has ticked twice where four periods passed.
  void aClockSkipsThePeriodsAStallMissed() {
    constexpr int period = 100;
    TTimer t(nullptr);
    t.setKeepsTime(true);
    QElapsedTimer clock;
    QList<qint64> at;
    t.OnTimer = [&] { at << clock.elapsed(); };
    t.setInterval(period);
    clock.start();
    t.setEnabled(true);
    // The first tick comes at 100 ms; the loop is held from 110 to 460 ms.
    QTimer::singleShot(110, [&] {
      while (clock.elapsed() < 460) {
      }
    });
    QTRY_VERIFY_WITH_TIMEOUT(at.size() >= 3, 3000);
    t.setEnabled(false);
    QStringList seen;
    for (qint64 ms : at)
      seen << QString::number(ms);
    const QByteArray said = "ticks at " + seen.join(QStringLiteral(", ")).toLatin1();
    QVERIFY2(at[0] < 460 && at[1] >= 460, said.constData());  // one tick taken after the stall
    // The ticks due at 200, 300 and 400 ms are not made up, and the next keeps its planned 500 ms: not a full
    // period after the late one.
    QVERIFY2(at[2] >= 499 && at[2] < 555, said.constData());
  }

  void aStoppedTimerDoesNotTick() {
    TTimer t(nullptr);
    int ticks = 0;
    t.OnTimer = [&] { ++ticks; };
    t.setInterval(20);
    t.setEnabled(true);
    t.setEnabled(false);
    QTest::qWait(80);
    QCOMPARE(ticks, 0);
  }

  void aFailingTickShowsOneBoxAtATimeAndKeepsTheTimerRunning() {
    TTimer t(nullptr);
    int ticks = 0;
    QStringList boxes;
    int nested = 0, maxNested = 0;
    Application->OnException = [&](const QString& text) {
      boxes << text;
      maxNested = std::max(maxNested, ++nested);
      // Stand-in for the modal error box: the event loop runs while it is open.
      QEventLoop loop;
      QTimer::singleShot(200, &loop, &QEventLoop::quit);
      loop.exec();
      --nested;
    };
    t.OnTimer = [&] {
      ++ticks;
      throw Exception(QStringLiteral("broken"));
    };
    t.setInterval(10);
    t.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(boxes.size() >= 2, 3000);
    t.setEnabled(false);
    Application->OnException = nullptr;
    QCOMPARE(maxNested, 1);
    QCOMPARE(ticks, boxes.size());
    QCOMPARE(boxes.first(), QStringLiteral("broken."));
  }
};

QTEST_MAIN(TimerTest)
#include "tst_timer.moc"
