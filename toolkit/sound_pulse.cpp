// sound_pulse.cpp — cues through the desktop's PulseAudio server (PipeWire's too), on libpulse's threaded loop.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <pulse/pulseaudio.h>

#include <QCoreApplication>
#include <chrono>

#include "toolkit/sound.h"

namespace tk::detail {

namespace {

using Clock = std::chrono::steady_clock;
// A server that is not there is asked again now and then, not at every cue.
constexpr auto kRetry = std::chrono::seconds(5);
// What the server may hold ahead of the speaker: a cue starts this much after it is written, at most.
constexpr pa_usec_t kLatencyUsec = 20000;

const pa_sample_spec kSpec{PA_SAMPLE_S16LE, kCueRate, 2};

// The stream and context are touched only with the loop locked, or once its thread is gone.
struct Pulse {
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_stream* stream = nullptr;
  Clock::time_point openedAt{};
};
Pulse pulse;

// On the loop's thread, with the loop locked.
void contextState(pa_context* context, void*) {
  if (pa_context_get_state(context) != PA_CONTEXT_READY || pulse.stream)
    return;
  pa_proplist* props = pa_proplist_new();
  pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "a11y");
  pulse.stream = pa_stream_new_with_proplist(context, "cues", &kSpec, nullptr, props);
  pa_proplist_free(props);
  if (!pulse.stream)
    return;
  // No prebuffering: the stream never waits to fill up, so a cue sounds as soon as it is written.
  pa_buffer_attr attr{};
  attr.maxlength = std::uint32_t(-1);
  attr.tlength = std::uint32_t(pa_usec_to_bytes(kLatencyUsec, &kSpec));
  attr.prebuf = 0;
  attr.minreq = std::uint32_t(-1);
  attr.fragsize = std::uint32_t(-1);
  pa_stream_connect_playback(pulse.stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr);
}

bool contextGone() {
  if (!pulse.context)
    return true;
  const pa_context_state_t state = pa_context_get_state(pulse.context);
  return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}

}  // namespace

void openSound() {
  if (pulse.loop)
    return;
  static const bool closesAtExit = (qAddPostRoutine(closeSound), true);
  (void)closesAtExit;
  pulse.openedAt = Clock::now();
  pulse.loop = pa_threaded_mainloop_new();
  if (!pulse.loop)
    return;
  const QByteArray name = QCoreApplication::applicationName().toUtf8();
  pulse.context = pa_context_new(pa_threaded_mainloop_get_api(pulse.loop), name.isEmpty() ? "cues" : name.constData());
  if (!pulse.context)
    return;
  pa_context_set_state_callback(pulse.context, contextState, nullptr);
  // Never start a sound server of our own: where none runs, the game is silent.
  if (pa_context_connect(pulse.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
    return;
  pa_threaded_mainloop_start(pulse.loop);
}

void closeSound() {
  if (!pulse.loop)
    return;
  pa_threaded_mainloop_lock(pulse.loop);
  if (pulse.stream) {
    pa_stream_disconnect(pulse.stream);
    pa_stream_unref(pulse.stream);
  }
  if (pulse.context) {
    pa_context_disconnect(pulse.context);
    pa_context_unref(pulse.context);
  }
  pa_threaded_mainloop_unlock(pulse.loop);
  pa_threaded_mainloop_free(pulse.loop);  // stops its thread first
  pulse = {};
}

void playSound(const QByteArray& wav) {
  openSound();
  if (!pulse.loop)
    return;
  pa_threaded_mainloop_lock(pulse.loop);
  const bool gone = contextGone();
  if (!gone && pulse.stream && pa_stream_get_state(pulse.stream) == PA_STREAM_READY) {
    // A cue still playing is cut off: the flush drops what the server holds, and the new one is
    // written where the server reads now.
    if (pa_operation* op = pa_stream_flush(pulse.stream, nullptr, nullptr))
      pa_operation_unref(op);
    pa_stream_write(pulse.stream, wav.constData() + kWavHeaderBytes, std::size_t(wav.size() - kWavHeaderBytes),
                    nullptr, 0, PA_SEEK_RELATIVE_ON_READ);
  }
  pa_threaded_mainloop_unlock(pulse.loop);
  if (gone && Clock::now() - pulse.openedAt > kRetry) {
    closeSound();
    openSound();
  }
}

}  // namespace tk::detail
