// windows/sound.cpp — cues through winmm's PlaySound from memory; a new one stops the one still playing.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
#include <mmsystem.h>

#include "toolkit/sound.h"

namespace tk::detail {

// PlaySound holds no device between sounds: nothing to open.
void openSound() {}

void closeSound() { PlaySoundW(nullptr, nullptr, 0); }

// Asynchronous, so wav must outlive the call: the cues are kept for the program's life.
void playSound(const QByteArray& wav) {
  PlaySoundW(reinterpret_cast<LPCWSTR>(wav.constData()), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}

}  // namespace tk::detail
