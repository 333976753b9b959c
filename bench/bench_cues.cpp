// bench_cues.cpp — how long the user-interface thread spends handing a cue to the sound stream.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
// Plays cues into the desktop's sound server (or none: the handover is timed all the same) at a fast
// tick, over pauses long enough for the stream to rest, and prints the handover's times.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

#include "toolkit/mixer.h"
#include "toolkit/screenreader.h"
#include "toolkit/sound.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("bench_cues"));
  using Clock = std::chrono::steady_clock;
  // A handover that waited (on a lock, on the sound server) gives up the processor: a voluntary context switch.
  // Being preempted on a busy machine is not waiting, and is counted apart.
  const auto switches = [] {
#ifdef Q_OS_LINUX
    rusage r{};
    getrusage(RUSAGE_THREAD, &r);
    return std::pair<long, long>{r.ru_nvcsw, r.ru_nivcsw};
#else
    return std::pair<long, long>{0, 0};
#endif
  };
  const std::vector<std::int16_t> cues[] = {tk::renderCue({.notes = {{{880, 55}}}}),
                                            tk::renderCue({.notes = {{{440, 55}}}, .pan = -1})};
  const auto opening = Clock::now();
  tk::detail::openSound();
  const double openMs = std::chrono::duration<double, std::milli>(Clock::now() - opening).count();
  std::vector<double> us, askUs;
  long waited = 0, preempted = 0, asked = 0;
  for (int burst = 0; burst < 4; ++burst) {
    for (int i = 0; i < 150; ++i) {
      const auto before = switches();
      const auto t0 = Clock::now();
      // What a cue costs the game's thread: the screen reader asked (on Windows, the system, at every cue),
      // then the handover. The answer is not needed here: the stream is open all the same.
      asked += tk::screenReaderRunning() ? 1 : 0;
      askUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      tk::detail::mixer().start(&cues[i % 2]);
      tk::detail::wakeSound();
      us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      const auto after = switches();
      waited += after.first - before.first;
      preempted += after.second - before.second;
      std::this_thread::sleep_for(std::chrono::milliseconds(i % 3 ? 10 : 100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the stream rests
  }
  const auto closing = Clock::now();
  tk::detail::closeSound();
  const double closeMs = std::chrono::duration<double, std::milli>(Clock::now() - closing).count();
  std::sort(us.begin(), us.end());
  std::sort(askUs.begin(), askUs.end());
  std::printf("cue handover on the user-interface thread, %zu cues: median %.1f us, 99th percentile %.1f us, "
              "longest %.1f us (budget 1000 us)\n",
              us.size(), us[us.size() / 2], us[us.size() * 99 / 100], us.back());
  std::printf("  of which asking whether a screen reader runs: median %.1f us, longest %.1f us\n",
              askUs[askUs.size() / 2], askUs.back());
#ifdef Q_OS_LINUX
  std::printf("handovers that waited (voluntary context switches): %ld; preempted meanwhile: %ld\n", waited,
              preempted);
#else
  (void)waited;
  (void)preempted;
  std::printf("handovers that waited: not counted on this system\n");
#endif
  std::printf("the screen reader said to run at %ld of them (the stream plays whatever it says)\n", asked);
  std::printf("opening the stream %.2f ms, closing it %.2f ms (when a screen reader starts or stops, not per cue)\n",
              openMs, closeMs);

  // The screen reader turned off and on quickly, as its setting flipped to and fro does: each close comes while
  // the stream before is still opening (0 to 20 ms after the open), and the open after it at once. The user-
  // interface thread must never wait on the sound system for either.
  std::vector<double> opens, closes;
  for (int i = 0; i < 60; ++i) {
    const auto t0 = Clock::now();
    tk::detail::openSound();
    opens.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    std::this_thread::sleep_for(std::chrono::microseconds(i % 7 * 3000));
    const auto t1 = Clock::now();
    tk::detail::closeSound();
    closes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t1).count());
  }
  double heldMs = 0;
  for (const auto* v : {&opens, &closes})
    for (const double ms : *v)
      heldMs += ms;
  std::sort(opens.begin(), opens.end());
  std::sort(closes.begin(), closes.end());
  std::printf("the screen reader flipped 60 times while its stream opened, the user-interface thread held %.1f ms "
              "in all: opening a median of %.3f ms, the longest %.3f ms; closing a median of %.3f ms, the longest "
              "%.3f ms\n",
              heldMs, opens[opens.size() / 2], opens.back(), closes[closes.size() / 2], closes.back());
  const auto ending = Clock::now();
  tk::detail::endSound();
  std::printf("ending the sound at exit %.2f ms (the one place it is waited for)\n",
              std::chrono::duration<double, std::milli>(Clock::now() - ending).count());
  return 0;
}
