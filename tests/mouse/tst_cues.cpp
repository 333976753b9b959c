// tst_cues.cpp — Arrowlark by ear: the cue every tick plays for the arrow it lights.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>
#include <memory>

#include "fixture.h"
#include "support/cues.h"

using mousetest::kHighlighted;
using namespace testing;

namespace {

// A tick run through the handler boundary, as the timer runs it.
void tick() {
  tk::guarded([] { fmMain->TimTimer(); });
}

// Ticks until the direction d is drawn (bounded); returns how many ticks that took, 0 if never.
int tickUntil(int d) {
  for (int i = 1; i <= 500; ++i) {
    tick();
    if (direction == d)
      return i;
  }
  return 0;
}

}  // namespace

class CuesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tk::TApplication> app_;
  std::unique_ptr<mousetest::Game> game_;

private slots:
  void initTestCase() { app_ = std::make_unique<tk::TApplication>(); }
  void init() { game_ = std::make_unique<mousetest::Game>(); }
  void cleanup() { game_.reset(); }

  // Left and right from their own side, up and down from the middle; one cue per tick, the same
  // direction drawn again included.
  void everyTickSoundsItsArrowFromItsSide_data() {
    QTest::addColumn<int>("d");
    QTest::addColumn<bool>("heardLeft");
    QTest::addColumn<bool>("heardRight");
    QTest::newRow("up") << 0 << true << true;
    QTest::newRow("left") << 1 << true << false;
    QTest::newRow("down") << 2 << true << true;
    QTest::newRow("right") << 3 << false << true;
  }
  void everyTickSoundsItsArrowFromItsSide() {
    QFETCH(int, d);
    QFETCH(bool, heardLeft);
    QFETCH(bool, heardRight);
    CueRecorder recorder;
    const int ticks = tickUntil(d);
    QVERIFY(ticks > 0);
    QCOMPARE(recorder.played.size(), std::size_t(ticks));
    const std::vector<std::int16_t> samples = tk::renderCue(recorder.played.back());
    QCOMPARE(peak(channel(samples, 0)) > 0, heardLeft);
    QCOMPARE(peak(channel(samples, 1)) > 0, heardRight);
    if (heardLeft && heardRight)
      QCOMPARE(channel(samples, 0), channel(samples, 1));
    QVERIFY(lengthMs(samples) <= 80);  // over before a 100 ms tick
  }

  void upSoundsAnOctaveAboveDown() {
    double hz[4] = {};
    for (int d : {0, 2}) {
      CueRecorder recorder;
      QVERIFY(tickUntil(d) > 0);
      hz[d] = pitchHz(channel(tk::renderCue(recorder.played.back()), 0));
    }
    QVERIFY2(std::abs(hz[0] / hz[2] - 2) < 0.05, qPrintable(QStringLiteral("%1 / %2").arg(hz[0]).arg(hz[2])));
  }

  // The cue comes with the lit arrow: a tick that cannot show it says nothing either.
  void aTickThatCannotLightItsArrowSoundsNothing() {
    for (const QString& name : kHighlighted)
      game_->remove(name);
    CueRecorder recorder;
    for (int i = 0; i < 8; ++i)
      tick();
    QCOMPARE(recorder.played.size(), std::size_t(0));
    QCOMPARE(game_->errors.size(), 8);
  }

  void arrowKeysAndTheButtonsSoundNothing() {
    CueRecorder recorder;
    for (int key : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right})
      QTest::keyClick(fmMain, Qt::Key(key));
    QTest::mouseClick(&fmMain->start, Qt::LeftButton);
    QTest::mouseClick(&fmMain->stop, Qt::LeftButton);
    QCOMPARE(recorder.played.size(), std::size_t(0));
  }
};

QTEST_MAIN(CuesTest)
#include "tst_cues.moc"
