// cueplayer.cpp — a small window that plays cues through the toolkit's stream, for the scenarios by ear.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
// `cueplayer every`: a cue every 30 ms for as long as it runs, while a screen reader runs. Its exit lingers
// after the destructors of everything made later have run, as a program with more to tear down does, so the
// sound thread mixes on through them.
// `cueplayer reopen`: cues until a file named "go" shows in its folder, then, twice, a cue handed over just before the stream is closed
// (at once, and 10 ms before), and the stream opened again with nothing handed over. It prints when it
// closed and reopened, on the monotonic clock, and "done" at the end.
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "toolkit/screenreader.h"
#include "toolkit/sound.h"

namespace {

const tk::Cue kCue{.notes = {{{660, 34}, {880, 34}}}};

double monotonic() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void say(const char* what) {
  std::printf("%s %.6f\n", what, monotonic());
  std::fflush(stdout);
}

void reopenTwice(QObject* owner) {
  static int round = 0;
  if (round == 2) {
    say("done");
    QCoreApplication::quit();
    return;
  }
  tk::playCue(kCue);
  if (round == 1)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  tk::detail::closeSound();
  say("closed");
  ++round;
  QTimer::singleShot(300, owner, [owner] {
    tk::detail::openSound();
    say("reopened");
    QTimer::singleShot(900, owner, [owner] { reopenTwice(owner); });
  });
}

}  // namespace

int main(int argc, char** argv) {
  const bool every = argc > 1 && std::strcmp(argv[1], "every") == 0;
  const bool reopen = argc > 1 && std::strcmp(argv[1], "reopen") == 0;
  if (!every && !reopen) {
    std::fprintf(stderr, "usage: cueplayer every|reopen\n");
    return 2;
  }
  // Registered before anything else is made, so it runs after all of it is destroyed.
  if (every)
    std::atexit([] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); });
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("cueplayer"));
  QWidget window;
  window.setWindowTitle(QStringLiteral("cueplayer"));
  window.resize(200, 100);
  window.show();
  tk::prepareCues({&kCue, 1});
  QTimer tick;
  int played = 0;
  QObject::connect(&tick, &QTimer::timeout, &window, [&] {
    if (!tk::screenReaderRunning())
      return;
    tk::playCue(kCue);
    if (++played == 1)
      say("playing");
    if (reopen && played % 4 == 0 && QFile::exists(QStringLiteral("go"))) {
      tick.stop();
      reopenTwice(&window);
    }
  });
  tick.start(30);
  return app.exec();
}
