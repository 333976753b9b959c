// sound.h — short generated sound cues, played at once and only while a screen reader runs.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <compare>
#include <cstdint>
#include <span>
#include <vector>

namespace tk {

// One note of a cue: a pitch held for a time.
struct Note {
  double hz = 0;
  int ms = 0;
  friend auto operator<=>(const Note&, const Note&) = default;
};

// A short sound: up to three notes one after another, placed between the speakers. A player who
// cannot see the screen hears play by it, so it must be over well before the next thing happens.
struct Cue {
  std::array<Note, 3> notes{};  // a note of 0 Hz ends the list
  double pan = 0;               // -1 fully left, 0 centre, +1 fully right
  // Spelled out: the C++ library of Debian 12's emscripten cannot default this over an array.
  friend bool operator==(const Cue&, const Cue&) = default;
  friend bool operator<(const Cue& a, const Cue& b) {
    return a.notes != b.notes ? a.notes < b.notes : a.pan < b.pan;
  }
};

// How cues are rendered: 16-bit stereo at kCueRate, each note faded in and out over kCueFadeMs
// (a sound that starts or stops at full level clicks), the whole ending in kCueSilenceMs of silence.
constexpr int kCueRate = 44100;
constexpr int kCueFadeMs = 5;
constexpr int kCueSilenceMs = 12;
constexpr int kCueMaxMs = 80;     // silence included: a 100 ms tick must find the last cue over
constexpr double kCueLevel = 0.4;  // peak of a note, of full scale (about -8 dBFS)

// The samples of cue, left and right interleaved. A cue longer than kCueMaxMs is a programming error.
std::vector<std::int16_t> renderCue(const Cue& cue);

// Where cues go. The toolkit's own sink plays them on the system's sound while a screen reader runs.
class CueSink {
public:
  virtual ~CueSink() = default;
  virtual void play(const Cue& cue) = 0;
};

// Renders cues ahead of play, once a screen reader runs, and starts following whether one does. Once per window
// is fine.
void prepareCues(std::span<const Cue> cues);
// Plays cue now; one still playing fades out within milliseconds, and cues never queue. Never waits on
// the sound system. Without a screen reader nothing plays and no sound device is opened; without a
// sound device the game goes on silently.
void playCue(const Cue& cue);
// Sends cues to sink instead of the system's sound (tests); nullptr sends them back.
void setCueSink(CueSink* sink);

class CueMixer;
namespace detail {
// The program's one mixer: playCue hands cues to it, the platform's stream plays what it mixes.
CueMixer& mixer();
// The platform's stream (linux/sound.cpp, windows/sound.cpp), called on the user-interface thread.
void openSound();   // a screen reader started: open the stream now, so the first cue is not late
void closeSound();  // it stopped: stop the stream and let go of the device; never waits on the sound system
void endSound();    // the program ends: as closeSound, and the sound thread is gone once it returns
void wakeSound();   // a cue was handed to the mixer: play it now; never waits on the sound system
}  // namespace detail

}  // namespace tk
