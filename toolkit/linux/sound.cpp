// linux/sound.cpp — the mixed cues as one stream of the desktop's PulseAudio server (PipeWire's too), on libpulse's threaded loop.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <dlfcn.h>
#include <fcntl.h>
#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "toolkit/mixer.h"
#include "toolkit/sound.h"

namespace tk::detail {

namespace {

// What the server holds ahead of the speaker: a cue handed over starts this much later at most. Less lets a
// loop thread held up on a busy machine leave the server without data mid-cue (heard as a click).
constexpr pa_usec_t kLatencyUsec = 40000;
// A server or stream that went away is asked for again after this.
constexpr pa_usec_t kRetryUsec = 2 * PA_USEC_PER_SEC;
// After this long with nothing to play the stream is corked, so the server may let the device rest.
constexpr int kRestFrames = kCueRate;

const pa_sample_spec kSpec{PA_SAMPLE_S16LE, kCueRate, 2};
constexpr std::size_t kFrameBytes = 4;

// Everything but `loop` and `wake` is touched only on the loop's thread, or with its lock held, or once
// its thread is gone. The program's name is never destroyed: the loop's thread may still tell of a failure
// while exit() runs the static destructors.
std::string& programName() {
  static auto* name = new std::string("cues");
  return *name;
}

struct Pulse {
  pa_threaded_mainloop* loop = nullptr;
  int wake[2] = {-1, -1};  // the user-interface thread writes a byte here when it hands a cue over
  pa_io_event* wakeEvent = nullptr;
  pa_time_event* retry = nullptr;
  pa_context* context = nullptr;
  pa_stream* stream = nullptr;
  bool corked = false;
  pa_usec_t streamFailedAt = 0;  // when the stream was last lost, to ask for a new one at once but not at every cue
  bool failing = false;  // a failure was put in words; the next one is told only after the cues came back
};
Pulse pulse;
// Set while the stream is corked: only then does a cue handed over need the loop woken. A running stream takes
// it at its next write, and waking the loop's thread can take the processor from the user-interface thread.
std::atomic<bool> resting{false};

// libpulse is loaded only once a screen reader runs: a player without one never loads it and the dozen
// libraries it brings, which took a millisecond of every start. What the stream calls of it:
#define TK_PULSE_CALLS(X) X(pa_context_connect) X(pa_context_disconnect) X(pa_context_errno) X(pa_context_get_state) \
  X(pa_context_new) X(pa_context_set_state_callback) X(pa_context_unref) X(pa_gettimeofday) X(pa_operation_unref) \
  X(pa_proplist_free) X(pa_proplist_new) X(pa_proplist_sets) X(pa_rtclock_now) X(pa_stream_begin_write) \
  X(pa_stream_cancel_write) X(pa_stream_connect_playback) X(pa_stream_cork) X(pa_stream_disconnect) \
  X(pa_stream_get_state) X(pa_stream_new_with_proplist) X(pa_stream_set_state_callback) \
  X(pa_stream_set_write_callback) X(pa_stream_unref) X(pa_stream_write) X(pa_strerror) X(pa_threaded_mainloop_free) \
  X(pa_threaded_mainloop_get_api) X(pa_threaded_mainloop_lock) X(pa_threaded_mainloop_new) \
  X(pa_threaded_mainloop_start) X(pa_threaded_mainloop_unlock) X(pa_timeval_add) X(pa_usec_to_bytes)

struct Library {
#define TK_PULSE_POINTER(name) decltype(&::name) name = nullptr;
  TK_PULSE_CALLS(TK_PULSE_POINTER)
#undef TK_PULSE_POINTER
};
Library lib;

// Loads libpulse and looks up every call, once; false (and said once) where it is missing or incomplete.
bool loadLibrary() {
  static const bool loaded = [] {
    void* handle = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    bool whole = handle != nullptr;
#define TK_PULSE_LOOKUP(name) \
  whole = whole && (lib.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name))) != nullptr;
    TK_PULSE_CALLS(TK_PULSE_LOOKUP)
#undef TK_PULSE_LOOKUP
    if (!whole)
      std::fprintf(stderr, "%s: no sound cues: cannot load libpulse.so.0: %s\n", programName().c_str(),
                   handle ? "a call is missing" : dlerror());
    return whole;
  }();
  return loaded;
}

pa_mainloop_api* api() { return lib.pa_threaded_mainloop_get_api(pulse.loop); }

void tell(const char* what, int error) {
  if (pulse.failing)
    return;
  pulse.failing = true;
  std::fprintf(stderr, "%s: no sound cues: %s: %s\n", programName().c_str(), what, lib.pa_strerror(error));
}

void connectContext();
void connectStream();

void retryLater(pa_mainloop_api*, pa_time_event* event, const struct timeval*, void*) {
  api()->time_free(event);
  pulse.retry = nullptr;
  // Cues handed over while there was no stream are as late as the retry: none plays.
  mixer().reset();
  if (!pulse.context)
    connectContext();
  else if (!pulse.stream && lib.pa_context_get_state(pulse.context) == PA_CONTEXT_READY)
    connectStream();
}

void scheduleRetry() {
  if (pulse.retry)
    return;
  timeval when{};
  lib.pa_timeval_add(lib.pa_gettimeofday(&when), kRetryUsec);
  pulse.retry = api()->time_new(api(), &when, retryLater, nullptr);
}

void dropStream() {
  if (!pulse.stream)
    return;
  lib.pa_stream_set_state_callback(pulse.stream, nullptr, nullptr);
  lib.pa_stream_set_write_callback(pulse.stream, nullptr, nullptr);
  lib.pa_stream_disconnect(pulse.stream);
  lib.pa_stream_unref(pulse.stream);
  pulse.stream = nullptr;
  // What it had not played goes with it: the next stream may come seconds later.
  mixer().reset();
}

void dropContext() {
  dropStream();
  if (!pulse.context)
    return;
  lib.pa_context_set_state_callback(pulse.context, nullptr, nullptr);
  lib.pa_context_disconnect(pulse.context);
  lib.pa_context_unref(pulse.context);
  pulse.context = nullptr;
}

// Mixes `bytes` worth of frames into the server's own memory and sends them.
void feed(std::size_t bytes) {
  bytes -= bytes % kFrameBytes;
  while (bytes > 0) {
    void* data = nullptr;
    std::size_t n = bytes;
    if (lib.pa_stream_begin_write(pulse.stream, &data, &n) < 0 || !data)
      return;
    n = std::min(n, bytes);
    n -= n % kFrameBytes;
    if (n == 0) {
      lib.pa_stream_cancel_write(pulse.stream);
      return;
    }
    mixer().mix(static_cast<std::int16_t*>(data), int(n / kFrameBytes));
    if (lib.pa_stream_write(pulse.stream, data, n, nullptr, 0, PA_SEEK_RELATIVE) < 0)
      return;
    bytes -= n;
  }
}

void cork(bool on) {
  pulse.corked = on;
  resting.store(on);
  if (pa_operation* op = lib.pa_stream_cork(pulse.stream, on, nullptr, nullptr))
    lib.pa_operation_unref(op);
}

void streamWants(pa_stream*, std::size_t bytes, void*) {
  if (pulse.corked)
    return;
  feed(bytes);
  // Nothing sounded for a while and nothing is coming: what the server holds is silence, and without a
  // running stream the server may suspend the device.
  if (mixer().quietFrames() < kRestFrames)
    return;
  // Resting first, then the last look for a cue: a cue handed over meanwhile either shows here or finds the
  // stream resting and wakes the loop (the fence in wakeSound() pairs with this one).
  resting.store(true);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (mixer().busy())
    resting.store(false);
  else
    cork(true);
}

// A cue was handed over: a running stream takes it on its next write, within what the server holds ahead
// (kLatencyUsec); a corked one, which holds only silence, is uncorked. Nothing the server holds is ever
// dropped: it may hold more than was asked for, and dropping the rest of a cue mid-wave clicks.
void woken(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void*) {
  char drain[64];
  while (read(fd, drain, sizeof drain) > 0) {
  }
  if (pulse.stream && lib.pa_stream_get_state(pulse.stream) == PA_STREAM_READY && pulse.corked && mixer().busy())
    cork(false);
}

void streamState(pa_stream* stream, void*) {
  switch (lib.pa_stream_get_state(stream)) {
  case PA_STREAM_READY:
    pulse.failing = false;
    break;
  case PA_STREAM_FAILED:
  case PA_STREAM_TERMINATED:
    // Killed by the server or lost with it; a lost context tells of itself.
    if (lib.pa_context_get_state(pulse.context) == PA_CONTEXT_READY) {
      tell("the sound server ended the stream", lib.pa_context_errno(pulse.context));
      dropStream();
      const pa_usec_t now = lib.pa_rtclock_now();
      const bool again = pulse.streamFailedAt && now - pulse.streamFailedAt < kRetryUsec;
      pulse.streamFailedAt = now;
      if (again)
        scheduleRetry();
      else
        connectStream();
    }
    break;
  default:
    break;
  }
}

void connectStream() {
  pa_proplist* props = lib.pa_proplist_new();
  lib.pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "a11y");
  pulse.stream = lib.pa_stream_new_with_proplist(pulse.context, "cues", &kSpec, nullptr, props);
  lib.pa_proplist_free(props);
  if (!pulse.stream) {
    tell("the sound server refused a stream", lib.pa_context_errno(pulse.context));
    scheduleRetry();
    return;
  }
  lib.pa_stream_set_state_callback(pulse.stream, streamState, nullptr);
  lib.pa_stream_set_write_callback(pulse.stream, streamWants, nullptr);
  // A small target, and a single frame of prebuffering: a cue sounds as soon as it is written, and when the
  // loop thread is held up past what the server holds, the server waits for the next write instead of
  // playing on in silence and dropping the start of what comes late (a cue begun mid-wave clicks). No
  // device named, so the stream follows the default output when it changes.
  pa_buffer_attr attr{};
  attr.maxlength = std::uint32_t(-1);
  attr.tlength = std::uint32_t(lib.pa_usec_to_bytes(kLatencyUsec, &kSpec));
  attr.prebuf = kFrameBytes;
  attr.minreq = std::uint32_t(-1);
  attr.fragsize = std::uint32_t(-1);
  pulse.corked = false;
  resting.store(false);
  if (lib.pa_stream_connect_playback(pulse.stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
    tell("the sound server refused a stream", lib.pa_context_errno(pulse.context));
    dropStream();
    scheduleRetry();
  }
}

void contextState(pa_context* context, void*) {
  switch (lib.pa_context_get_state(context)) {
  case PA_CONTEXT_READY:
    if (!pulse.stream)
      connectStream();
    break;
  case PA_CONTEXT_FAILED:
  case PA_CONTEXT_TERMINATED:
    tell("cannot reach the sound server", lib.pa_context_errno(context));
    dropContext();
    scheduleRetry();
    break;
  default:
    break;
  }
}

void connectContext() {
  pulse.context = lib.pa_context_new(api(), programName().c_str());
  if (!pulse.context) {
    tell("cannot reach the sound server", PA_ERR_INTERNAL);
    return;
  }
  lib.pa_context_set_state_callback(pulse.context, contextState, nullptr);
  // Never start a sound server of our own: where none runs, the game is silent.
  if (lib.pa_context_connect(pulse.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    tell("cannot reach the sound server", lib.pa_context_errno(pulse.context));
    dropContext();
    scheduleRetry();
  }
}

}  // namespace

void openSound() {
  if (pulse.loop)
    return;
  if (const QString name = QCoreApplication::applicationName(); !name.isEmpty())
    programName() = name.toStdString();
  if (!loadLibrary())
    return;
  pulse.loop = lib.pa_threaded_mainloop_new();
  if (!pulse.loop)
    return;
  if (pipe2(pulse.wake, O_NONBLOCK | O_CLOEXEC) < 0) {
    lib.pa_threaded_mainloop_free(pulse.loop);
    pulse = {};
    return;
  }
  // Before the loop's thread starts, nothing else touches the loop.
  pulse.wakeEvent = api()->io_new(api(), pulse.wake[0], PA_IO_EVENT_INPUT, woken, nullptr);
  connectContext();
  if (lib.pa_threaded_mainloop_start(pulse.loop) < 0)
    closeSound();
}

void closeSound() {
  if (!pulse.loop)
    return;
  lib.pa_threaded_mainloop_lock(pulse.loop);
  dropContext();
  if (pulse.retry)
    api()->time_free(pulse.retry);
  if (pulse.wakeEvent)
    api()->io_free(pulse.wakeEvent);
  lib.pa_threaded_mainloop_unlock(pulse.loop);
  lib.pa_threaded_mainloop_free(pulse.loop);  // stops its thread first
  close(pulse.wake[0]);
  close(pulse.wake[1]);
  pulse = {};
  resting.store(false);
  mixer().reset();  // a cue handed over after the stream went
}

// The loop's thread never waits on the server, so closing is as quick at exit as elsewhere.
void endSound() { closeSound(); }

void wakeSound() {
  if (!pulse.loop)
    return;
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (!resting.load())
    return;
  // Non-blocking: when the pipe is full, the loop has wake-ups enough waiting.
  const char one = 1;
  [[maybe_unused]] const ssize_t written = write(pulse.wake[1], &one, 1);
}

}  // namespace tk::detail
