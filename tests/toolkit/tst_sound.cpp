// tst_sound.cpp — cues as rendered (length, closing silence, place between the speakers, pitch, level) and as mixed: no clicks.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>
#include <numbers>

#include "support/cues.h"
#include "toolkit/mixer.h"
#include "toolkit/sound.h"

Q_DECLARE_METATYPE(tk::Cue)
Q_DECLARE_METATYPE(std::vector<int>)

using namespace testing;

class SoundTest : public QObject {
  Q_OBJECT

private slots:
  void aCueIsShortEndsInSilenceIsLoudEnoughAndNeverClicks_data() {
    QTest::addColumn<tk::Cue>("cue");
    QTest::newRow("one low note, centre") << tk::Cue{.notes = {{{220, 60}}}};
    QTest::newRow("one high note, left") << tk::Cue{.notes = {{{1760, 55}}}, .pan = -1};
    QTest::newRow("one note, right") << tk::Cue{.notes = {{{660, 55}}}, .pan = 1};
    QTest::newRow("three short notes") << tk::Cue{.notes = {{{660, 20}, {523, 20}, {392, 26}}}};
    QTest::newRow("as long as a cue may be") << tk::Cue{.notes = {{{500, 34}, {1000, 34}}}};
  }
  void aCueIsShortEndsInSilenceIsLoudEnoughAndNeverClicks() {
    QFETCH(tk::Cue, cue);
    const std::vector<std::int16_t> samples = tk::renderCue(cue);
    QVERIFY(lengthMs(samples) <= 80);
    QVERIFY2(trailingSilenceMs(samples) >= 10, qPrintable(QString::number(trailingSilenceMs(samples))));
    double highest = 0;
    for (const tk::Note& n : cue.notes)
      highest = std::max(highest, n.hz);
    for (int ch = 0; ch < 2; ++ch) {
      const std::vector<int> side = channel(samples, ch);
      if (peak(side) == 0)
        continue;  // the far side of a cue panned fully
      QVERIFY2(peakDbfs(side) > -20, qPrintable(QString::number(peakDbfs(side))));
      QVERIFY2(peakDbfs(side) < -1, "no room left before clipping");
      QVERIFY2(edgeShare(side) < 0.2, qPrintable(QString::number(edgeShare(side))));
      QVERIFY(largestStepShare(side) <= 2 * std::numbers::pi * highest / tk::kCueRate * 1.05);
    }
  }

  void aCueSoundsFromWhereItIsPanned_data() {
    QTest::addColumn<double>("pan");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("right");
    QTest::newRow("fully left") << -1.0 << true << false;
    QTest::newRow("centre") << 0.0 << true << true;
    QTest::newRow("fully right") << 1.0 << false << true;
  }
  void aCueSoundsFromWhereItIsPanned() {
    QFETCH(double, pan);
    QFETCH(bool, left);
    QFETCH(bool, right);
    const std::vector<std::int16_t> samples = tk::renderCue({.notes = {{{660, 55}}}, .pan = pan});
    QCOMPARE(peak(channel(samples, 0)) > 0, left);
    QCOMPARE(peak(channel(samples, 1)) > 0, right);
    if (left && right)
      QCOMPARE(channel(samples, 0), channel(samples, 1));
  }

  void aNoteSoundsAtItsPitch_data() {
    QTest::addColumn<double>("hz");
    QTest::newRow("A4") << 440.0;
    QTest::newRow("A5, an octave up") << 880.0;
    QTest::newRow("E5") << 659.25;
  }
  void aNoteSoundsAtItsPitch() {
    QFETCH(double, hz);
    const double heard = pitchHz(channel(tk::renderCue({.notes = {{{hz, 55}}}}), 0));
    QVERIFY2(std::abs(heard - hz) < hz * 0.02, qPrintable(QString::number(heard)));
  }

  // Cues handed over while others still sound: every cue starts on the frame after it is handed over and
  // is heard whole until the next; what it cuts fades out, so no step between two frames is larger than
  // the largest inside the notes.
  void aNewCueStartsAtOnceAndWhatItCutsFadesWithoutAClick_data() {
    QTest::addColumn<std::vector<int>>("handedAtMs");
    QTest::addColumn<int>("chunkFrames");
    QTest::newRow("one cue alone, in odd chunks") << std::vector<int>{0} << 37;
    QTest::newRow("the next mid-note, one frame at a time") << std::vector<int>{0, 23} << 1;
    QTest::newRow("the next as the first ends") << std::vector<int>{0, 66} << 441;
    QTest::newRow("more at once than there are voices") << std::vector<int>{0, 10, 11, 12, 13, 14, 15} << 7;
  }
  void aNewCueStartsAtOnceAndWhatItCutsFadesWithoutAClick() {
    QFETCH(std::vector<int>, handedAtMs);
    QFETCH(int, chunkFrames);
    // Two cues that both sound high and loud where one cuts the other.
    const tk::CueSamples high = tk::renderCue({.notes = {{{1046.5, 30}, {987.77, 30}}}, .pan = -0.3});
    const tk::CueSamples low = tk::renderCue({.notes = {{{440, 55}}}, .pan = 0.4});
    tk::CueMixer mixer;
    std::vector<std::int16_t> out;
    std::vector<std::size_t> startedAt;
    const std::size_t total = std::size_t(tk::kCueRate) * 200 / 1000;
    std::size_t next = 0;
    while (out.size() / 2 < total) {
      const std::size_t frame = out.size() / 2;
      int frames = chunkFrames;
      if (next < handedAtMs.size()) {
        const std::size_t due = std::size_t(handedAtMs[next]) * tk::kCueRate / 1000;
        if (due <= frame) {
          mixer.start(next % 2 ? &low : &high);
          startedAt.push_back(frame);
          ++next;
        } else {
          frames = int(std::min<std::size_t>(std::size_t(frames), due - frame));
        }
      }
      out.resize(out.size() + 2 * std::size_t(frames));
      mixer.mix(out.data() + out.size() - 2 * std::size_t(frames), frames);
    }
    // Every cue starts on the frame it was handed over at; the last is heard sample for sample once the
    // fades before it are over.
    const tk::CueSamples& last = (handedAtMs.size() - 1) % 2 ? low : high;
    for (std::size_t i = 2 * tk::CueMixer::kFadeFrames; i < last.size(); ++i)
      QCOMPARE(out[2 * startedAt.back() + i], last[i]);
    // The first is heard from the first frame mixed.
    QCOMPARE(std::vector<std::int16_t>(out.begin(), out.begin() + 200),
             std::vector<std::int16_t>(high.begin(), high.begin() + 200));
    const int inside = std::max(largestStep(channel(high, 0)), largestStep(channel(low, 1)));
    for (int ch = 0; ch < 2; ++ch)
      QVERIFY2(largestStep(channel(out, ch)) <= inside * 1.3,
               qPrintable(QStringLiteral("a step of %1 where the notes step %2 at most")
                              .arg(largestStep(channel(out, ch))).arg(inside)));
    QVERIFY(!mixer.busy());
    QVERIFY(msOf(std::size_t(mixer.quietFrames())) >= 200 - handedAtMs.back() - 80);
  }

  // A stream that closes empties the mixer: whatever was handed over, playing or fading, the next stream
  // begins on silence and counts its quiet from its own start.
  void aClosedStreamLeavesNothingForTheNext_data() {
    QTest::addColumn<std::vector<int>>("handedAtMs");
    QTest::addColumn<int>("closedAtMs");
    QTest::newRow("handed over, not yet taken") << std::vector<int>{0} << 0;
    QTest::newRow("mid-wave") << std::vector<int>{0} << 20;
    QTest::newRow("one mid-wave, one fading, one handed over") << std::vector<int>{0, 30, 31} << 31;
    QTest::newRow("quiet for long after a cue") << std::vector<int>{0} << 500;
  }
  void aClosedStreamLeavesNothingForTheNext() {
    QFETCH(std::vector<int>, handedAtMs);
    QFETCH(int, closedAtMs);
    const tk::CueSamples cue = tk::renderCue({.notes = {{{660, 34}, {880, 34}}}});
    const auto framesOf = [](int ms) { return ms * tk::kCueRate / 1000; };
    tk::CueMixer mixer;
    std::vector<std::int16_t> out(2 * std::size_t(framesOf(500)));
    int at = 0;
    for (const int ms : handedAtMs) {
      mixer.mix(out.data(), framesOf(ms) - at);
      at = framesOf(ms);
      mixer.start(&cue);
    }
    mixer.mix(out.data(), framesOf(closedAtMs) - at);
    mixer.reset();
    QVERIFY(!mixer.busy());
    QCOMPARE(mixer.quietFrames(), std::int64_t(0));
    mixer.mix(out.data(), framesOf(100));
    QVERIFY2(std::all_of(out.begin(), out.begin() + 2 * framesOf(100), [](std::int16_t v) { return v == 0; }),
             "the next stream played what was handed over before");
    QCOMPARE(mixer.quietFrames(), std::int64_t(framesOf(100)));
  }

  void aCueGoesToTheSinkInItsPlace() {
    CueRecorder recorder;
    const tk::Cue cue{.notes = {{{440, 50}}}};
    tk::playCue(cue);
    tk::playCue(cue);
    QCOMPARE(recorder.played.size(), std::size_t(2));
    QVERIFY(recorder.played[0] == cue);
  }
};

QTEST_GUILESS_MAIN(SoundTest)
#include "tst_sound.moc"
