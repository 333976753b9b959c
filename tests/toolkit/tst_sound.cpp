// tst_sound.cpp — cues as rendered: length, closing silence, place between the speakers, pitch, level, no clicks.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>
#include <QtEndian>
#include <numbers>

#include "support/cues.h"
#include "toolkit/sound.h"

Q_DECLARE_METATYPE(tk::Cue)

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

  void theWavFileHoldsTheSamplesAsSixteenBitStereo() {
    const tk::Cue cue{.notes = {{{440, 50}}}, .pan = -0.5};
    const std::vector<std::int16_t> samples = tk::renderCue(cue);
    const QByteArray wav = tk::cueWav(cue);
    QCOMPARE(wav.size(), tk::detail::kWavHeaderBytes + qsizetype(samples.size() * 2));
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 22), quint16(2));
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 24), quint32(tk::kCueRate));
    QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 34), quint16(16));
    QCOMPARE(wav.mid(36, 4), QByteArray("data"));
    for (std::size_t i = 0; i < samples.size(); ++i)
      QCOMPARE(qFromLittleEndian<qint16>(wav.constData() + tk::detail::kWavHeaderBytes + 2 * i), samples[i]);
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
