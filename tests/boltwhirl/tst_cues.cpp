// tst_cues.cpp — Болтокрут by ear: the cues of a pick, of the full bar and of the bolts dropping out.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>
#include <map>

#include "boltfixture.h"
#include "support/cues.h"

using namespace bolttest;
using namespace testing;

class TestCues : public QObject {
  Q_OBJECT
  Program program;

  // Plays the steps, one letter each: c a click on the next bolt, w a wheel-down, t a tick of prog.
  static std::vector<tk::Cue> play(const QString& steps) {
    CueRecorder recorder;
    int next = 1;
    for (QChar step : steps) {
      if (step == u'c')
        clickBolt(next++);
      else if (step == u'w')
        wheelDown();
      else if (step == u't')
        fmGame->progTimer();
    }
    return recorder.played;
  }

  // The three cues, from a bolt picked, unscrewed and dropped.
  static std::vector<tk::Cue> pickFullDrop() { return play(QStringLiteral("c") + QString(19, u'w') + u't'); }

private slots:
  void init() {
    program.start();
    fmGame->Show();  // the window without its timers: each tick here is called by hand
    QVERIFY(QTest::qWaitForWindowExposed(fmGame));
  }
  void cleanupTestCase() { program.stop(); }

  void pickFullBarAndDropSoundDifferentShortCues() {
    const std::vector<tk::Cue> cues = pickFullDrop();
    QCOMPARE(cues.size(), std::size_t(3));
    QVERIFY(cues[0] != cues[1] && cues[1] != cues[2] && cues[0] != cues[2]);
    for (const tk::Cue& cue : cues) {
      const std::vector<std::int16_t> samples = tk::renderCue(cue);
      QVERIFY(lengthMs(samples) <= 80);
      QCOMPARE(channel(samples, 0), channel(samples, 1));  // from the middle, like the bar
    }
  }

  // p: the pick's cue, f: the full bar's, d: the drop's.
  void eachEventSoundsItsCueOnce_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("heard");
    const QString fill(19, u'w');
    QTest::newRow("a pick") << "c" << "p";
    QTest::newRow("clicks while a pick is locked") << "ccc" << "p";
    QTest::newRow("wheel-downs and a tick before any pick") << "wwwt" << "";
    QTest::newRow("a pick turned to the full bar") << "c" + fill << "pf";
    QTest::newRow("more wheel-downs on a full bar") << "c" + fill + "www" << "pf";
    QTest::newRow("ticks before the bar is full") << "c" + QString(18, u'w') + "ttt" << "p";
    QTest::newRow("the bolt dropping out") << "c" + fill + "t" << "pfd";
    QTest::newRow("ticks after the drop") << "c" + fill + "ttt" << "pfd";
    QTest::newRow("a second pick on the full bar, then filled again") << "c" + fill + "c" + fill + "t"
                                                                      << "pfpfd";
    QTest::newRow("two bolts gathered drop with one cue") << "cwc" + fill + "t" << "ppfd";
  }
  void eachEventSoundsItsCueOnce() {
    QFETCH(QString, steps);
    QFETCH(QString, heard);
    const std::vector<tk::Cue> known = pickFullDrop();
    QCOMPARE(known.size(), std::size_t(3));
    boltMarked.fill(false);
    pickLocked = false;
    for (int n = 1; n <= 14; ++n)
      fmGame->bolt[n]->setVisible(true);
    QString letters;
    for (const tk::Cue& cue : play(steps)) {
      const auto at = std::find(known.begin(), known.end(), cue);
      letters += at == known.end() ? u'?' : QStringLiteral("pfd").at(at - known.begin());
    }
    QCOMPARE(letters, heard);
  }
};

QTEST_MAIN(TestCues)
#include "tst_cues.moc"
