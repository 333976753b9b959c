// windows/sound.cpp — the mixed cues as one shared-mode WASAPI stream of the default output, fed from a thread of its own.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
#include <audioclient.h>
#include <mmdeviceapi.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

#include "toolkit/mixer.h"
#include "toolkit/sound.h"

namespace tk::detail {

namespace {

// What is kept written ahead of the engine while the stream runs: a cue handed over while another sounds starts
// this much later at most.
constexpr UINT32 kAheadFrames = kCueRate * 20 / 1000;
// The buffer is larger, and filled whole when the stream starts: under Wine the first refill after a start can
// come some 30 ms late, and a cue cut by that gap would be heard in two.
constexpr REFERENCE_TIME kBufferHns = 60 * 10000;
// A device that failed or went away is asked for again after this at the earliest.
constexpr ULONGLONG kRetryMs = 2000;
// After this long with nothing to play the stream is stopped, so the engine may let the device rest.
constexpr int kRestFrames = kCueRate;
// After this long quiet a running stream starts over on silence. The padding is the engine's own count: Wine's
// counts down by its clock whatever the server plays, so a server that takes a started stream late (a null sink
// that rendered ahead while it woke) leaves what we wrote meanwhile queued unseen, every cue after as late, up to
// two buffers' worth. After this much quiet all of that is silence: dropping it cuts nothing.
constexpr int kFreshFrames = kCueRate / 4;

// The mixer's own format, with the engine converting to the device's: it resamples better than we would, and
// under Wine the stream goes to PulseAudio as it is.
const WAVEFORMATEX kFormat{WAVE_FORMAT_PCM, 2, kCueRate, kCueRate * 4, 4, 16, 0};
constexpr DWORD kStreamFlags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUDCLNT_STREAMFLAGS_NOPERSIST |
                               AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;

// Never destroyed: the sound thread may still tell of a failure while exit() runs the static destructors.
std::string& programName() {
  static auto* name = new std::string("cues");
  return *name;
}
// Set while the stream is stopped (nothing fed) or not open; written by the sound thread alone. Only then does a
// cue handed over need that thread woken: a running stream takes it at its next feed, and waking a time-critical
// thread can take the processor from the user-interface thread (under Wine, setting the event is also a round
// trip to its server).
std::atomic<bool> resting{true};
// Whether a stream is wanted (a screen reader runs): written by the user-interface thread, followed by the sound
// thread.
std::atomic<bool> streamWanted{false};

template <class T>
void release(T*& p) {
  if (p)
    p->Release();
  p = nullptr;
}

// Told by the system, on a thread of its own, that the default output changed. It only raises a flag and wakes
// the sound thread, which reopens the stream there. Owned by the sound thread and unregistered before it ends.
class DefaultWatch final : public IMMNotificationClient {
public:
  explicit DefaultWatch(HANDLE wake) : wake_(wake) {}
  std::atomic<bool> changed{false};

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IMMNotificationClient)) {
      *out = static_cast<IMMNotificationClient*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override {
    if (flow == eRender && role == eConsole) {
      changed = true;
      SetEvent(wake_);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }

private:
  HANDLE wake_;
};

// The sound thread's own: nothing here is touched elsewhere.
struct Stream {
  IMMDeviceEnumerator* devices = nullptr;
  IAudioClient* client = nullptr;
  IAudioRenderClient* render = nullptr;
  HANDLE wants = nullptr;  // set by the engine when the buffer has room
  UINT32 bufferFrames = 0;
  std::int64_t fedFrames = 0;  // since the last start
  ULONGLONG openedAt = 0;
  bool failing = false;  // a failure was put in words; the next one is told only after the cues came back
};

const char* meaning(HRESULT hr) {
  switch (hr) {
  case AUDCLNT_E_DEVICE_INVALIDATED: return "the device went away";
  case AUDCLNT_E_SERVICE_NOT_RUNNING: return "the audio service does not run";
  case AUDCLNT_E_UNSUPPORTED_FORMAT: return "the format is refused";
  case AUDCLNT_E_DEVICE_IN_USE: return "the device is held by another program";
  case E_NOTFOUND: return "there is no sound output";
  case E_OUTOFMEMORY: return "out of memory";
  default: return "failed";
  }
}

void tell(Stream& s, const char* what, HRESULT hr) {
  if (s.failing)
    return;
  s.failing = true;
  std::fprintf(stderr, "%s: no sound cues: %s: %s (HRESULT 0x%08lX)\n", programName().c_str(), what, meaning(hr),
               static_cast<unsigned long>(hr));
  std::fflush(stderr);
}

void drop(Stream& s) {
  if (s.client && !resting.load())
    s.client->Stop();
  release(s.render);
  release(s.client);
  resting.store(true);
  // What it had not played goes with it: the next stream may come seconds later.
  mixer().reset();
}

bool fail(Stream& s, const char* what, HRESULT hr) {
  tell(s, what, hr);
  drop(s);
  return false;
}

bool start(Stream& s, UINT32 fill);

bool open(Stream& s) {
  s.openedAt = GetTickCount64();
  if (!s.devices)
    return false;
  IMMDevice* device = nullptr;
  HRESULT hr = s.devices->GetDefaultAudioEndpoint(eRender, eConsole, &device);
  if (FAILED(hr))
    return fail(s, "finding the default sound output", hr);
  hr = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&s.client));
  release(device);
  if (FAILED(hr))
    return fail(s, "opening the default sound output", hr);
  hr = s.client->Initialize(AUDCLNT_SHAREMODE_SHARED, kStreamFlags, kBufferHns, 0, &kFormat, nullptr);
  if (FAILED(hr))
    return fail(s, "opening a stream on the default sound output", hr);
  if (FAILED(hr = s.client->SetEventHandle(s.wants)) || FAILED(hr = s.client->GetBufferSize(&s.bufferFrames)) ||
      FAILED(hr = s.client->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void**>(&s.render))))
    return fail(s, "setting up the sound stream", hr);
  // Let go of while it opened: nothing is started, not even for a moment.
  if (!streamWanted.load()) {
    drop(s);
    return false;
  }
  return start(s, s.bufferFrames);
}

// Mixes until the engine holds `ahead` frames, or its buffer is full.
bool feed(Stream& s, UINT32 ahead) {
  UINT32 padding = 0;
  HRESULT hr = s.client->GetCurrentPadding(&padding);
  if (FAILED(hr))
    return fail(s, "asking the sound stream for room", hr);
  const UINT32 room = std::min(s.bufferFrames, ahead) - std::min(padding, ahead);
  if (room == 0)
    return true;
  BYTE* data = nullptr;
  if (FAILED(hr = s.render->GetBuffer(room, &data)))
    return fail(s, "writing to the sound stream", hr);
  mixer().mix(reinterpret_cast<std::int16_t*>(data), int(room));
  s.fedFrames += room;
  if (FAILED(hr = s.render->ReleaseBuffer(room, 0)))
    return fail(s, "writing to the sound stream", hr);
  return true;
}

// From a stopped stream, with `fill` frames written first: whatever it still held is dropped, so the cue is the
// first thing the engine reads.
bool start(Stream& s, UINT32 fill) {
  HRESULT hr = s.client->Reset();
  if (FAILED(hr))
    return fail(s, "restarting the sound stream", hr);
  s.fedFrames = 0;
  if (!feed(s, fill))
    return false;
  if (FAILED(hr = s.client->Start()))
    return fail(s, "starting the sound stream", hr);
  resting.store(false);
  s.failing = false;
  return true;
}

// The engine has room.
void wanted(Stream& s) {
  if (resting.load() || !feed(s, kAheadFrames))
    return;
  s.failing = false;
  // Nothing sounded for a while and nothing is coming: what the engine holds is silence. A stream just opened
  // runs its second of silence too: under Wine the first start of a stream can break up the sound it starts with.
  if (mixer().quietFrames() >= kRestFrames && s.fedFrames >= kRestFrames) {
    // Resting first, then the last look for a cue: a cue handed over meanwhile either shows here or finds the
    // stream resting and wakes the thread (the fence in wakeSound() pairs with this one).
    resting.store(true);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!mixer().busy()) {
      s.client->Stop();
      return;
    }
    resting.store(false);
  }
  // Once a quiet stretch after something sounded since the start (quiet for fewer frames than were fed), and in
  // the quiet, not under the next cue: under Wine a start can break up the sound it starts with. Only what we ask
  // ahead is written first, so a cue coming just after waits no longer than on a running stream.
  const std::int64_t quiet = mixer().quietFrames();
  if (quiet >= kFreshFrames && quiet < s.fedFrames && !mixer().busy()) {
    s.client->Stop();
    resting.store(true);
    start(s, kAheadFrames);
  }
}

// A cue was handed over. A resting stream starts with the cue first; a running one takes it on the next feed,
// within kAheadFrames. Stopping a running stream to write the cue first gains little more and, under Wine, broke
// cues up.
void woken(Stream& s) {
  if (!mixer().busy())
    return;
  if (resting.load())
    start(s, s.bufferFrames);
}

// Lets go of the stream and of the sound system: nothing of it is held while no screen reader runs.
void letGo(Stream& s, DefaultWatch& watch) {
  drop(s);
  if (s.devices)
    s.devices->UnregisterEndpointNotificationCallback(&watch);
  release(s.devices);
}

// The sound thread, from the first open to the program's end. It holds a stream while one is wanted and lets go
// of it when not: the user-interface thread only says which (`streamWanted`, then `change`) and never waits on
// it, however long the system takes to open a device.
void run(HANDLE quit, HANDLE wake, HANDLE change) {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  Stream s;
  DefaultWatch watch(wake);
  s.wants = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  bool held = false;  // whether a stream is wanted and the sound system asked for one
  for (;;) {
    const bool want = streamWanted.load();
    if (want && !held) {
      held = true;
      HRESULT hr = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                    __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&s.devices));
      if (FAILED(hr))
        tell(s, "reaching the sound system", hr);
      else
        s.devices->RegisterEndpointNotificationCallback(&watch);
      // A cue handed over with the request (the first one opens the stream) is kept.
      open(s);
    } else if (!want && held) {
      held = false;
      letGo(s, watch);
    }
    // Without a stream, the next try is due kRetryMs after the last.
    DWORD timeout = INFINITE;
    if (held && !s.client && s.devices) {
      const ULONGLONG due = s.openedAt + kRetryMs, now = GetTickCount64();
      timeout = due > now ? DWORD(due - now) : 0;
    }
    const HANDLE handles[] = {quit, change, wake, s.wants};
    const DWORD got = WaitForMultipleObjects(4, handles, FALSE, timeout);
    if (got == WAIT_OBJECT_0 || got == WAIT_FAILED)
      break;
    if (got == WAIT_OBJECT_0 + 1 || !held)
      continue;  // asked to open or let go: seen at the top
    // The default output changed: the stream follows it, as a lost one does.
    if (watch.changed.exchange(false))
      drop(s);
    if (!s.client) {
      if (GetTickCount64() - s.openedAt >= kRetryMs) {
        mixer().reset();  // cues handed over while there was no stream are as late as the retry
        open(s);
      }
      continue;
    }
    if (got == WAIT_OBJECT_0 + 2)
      woken(s);
    else if (got == WAIT_OBJECT_0 + 3)
      wanted(s);
  }
  letGo(s, watch);
  CloseHandle(s.wants);
  if (com)
    CoUninitialize();
}

// The user-interface thread's own. Never destroyed: a program that ends by exit() without the application's
// post routine would otherwise destroy a thread still running, which ends the program there and then.
struct Backend {
  std::thread thread;
  HANDLE quit = nullptr;
  HANDLE change = nullptr;  // auto-reset: set when `streamWanted` changed
  HANDLE wake = nullptr;    // auto-reset: set for a cue handed over while the stream rests
};
Backend& backend() {
  static auto* b = new Backend;
  return *b;
}

}  // namespace

void openSound() {
  Backend& b = backend();
  if (streamWanted.load())
    return;
  if (!b.thread.joinable()) {
    if (const QString name = QCoreApplication::applicationName(); !name.isEmpty())
      programName() = name.toStdString();
    b.quit = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    b.change = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    b.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!b.quit || !b.change || !b.wake) {
      for (HANDLE* h : {&b.quit, &b.change, &b.wake})
        if (*h)
          CloseHandle(std::exchange(*h, nullptr));
      return;
    }
    streamWanted.store(true);
    b.thread = std::thread(run, b.quit, b.wake, b.change);
    return;
  }
  streamWanted.store(true);
  SetEvent(b.change);
}

void closeSound() {
  if (!streamWanted.exchange(false))
    return;
  SetEvent(backend().change);  // the sound thread lets go when it can: a device still opening is not waited for
}

void endSound() {
  Backend& b = backend();
  streamWanted.store(false);
  if (!b.thread.joinable())
    return;
  SetEvent(b.quit);
  b.thread.join();
  for (HANDLE h : {b.quit, b.change, b.wake})
    CloseHandle(h);
  b = {};
}

void wakeSound() {
  // A screen reader that started without the system's broadcast was not followed: the first cue opens the
  // stream. That waits on nothing of the sound system.
  if (!streamWanted.load())
    openSound();
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (resting.load())
    SetEvent(backend().wake);
}

}  // namespace tk::detail
