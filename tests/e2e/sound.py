"""What the games sound like: a private sound server (PulseAudio, or PipeWire with pipewire-pulse) playing into a
null sink, a recording of that sink aligned to the wall clock, and the sounds found in it (cues by side and pitch,
speech as anything loud)."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later

import array
import bisect
import ctypes
import os
import re
import shutil
import signal
import socket
import subprocess
import threading
import time
import wave

from harness import Failure, OrcaSession, Session, check, wait_until
from stalls import Stalls

RATE = 44100  # the recording's rate, the cues' own
BLOCK = RATE // 1000  # frames per millisecond
PEAK = 13107  # the cues' notes peak at 0.4 of full scale
LOUD = 600  # a millisecond whose peak is above this (of 32767) sounds
SINK = "heard"


SUSPEND_AFTER = 1  # s of idleness after which a sink suspends, as desktops run them

# What each server needs besides pactl and parec (pulseaudio-utils).
SERVERS = {"pulseaudio": ("pulseaudio",), "pipewire": ("pipewire", "wireplumber", "pipewire-pulse")}


def chosen_server():
    """The sound server the scenarios run: GAMES_SOUND_SERVER (pulseaudio or pipewire), else the one this
    release's desktops run: PipeWire from Debian 13 on, PulseAudio before it and elsewhere."""
    if os.environ.get("GAMES_SOUND_SERVER"):
        return os.environ["GAMES_SOUND_SERVER"]
    try:
        with open("/etc/os-release", encoding="utf-8") as f:
            release = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    except OSError:
        release = {}
    version = release.get("VERSION_ID", "").strip('"')
    debian = release.get("ID", "").strip('"') == "debian"
    return "pipewire" if debian and version.isdigit() and int(version) >= 13 else "pulseaudio"


def missing():
    """Why sound cannot be recorded here with the chosen server, or None."""
    server = chosen_server()
    if server not in SERVERS:
        return f"GAMES_SOUND_SERVER={server} is none of {', '.join(SERVERS)}"
    for tool in SERVERS[server] + ("parec", "pactl"):
        if not shutil.which(tool):
            return (f"{tool} is not installed, which the {server} sound server needs (scripts/setup --test installs "
                    f"the server of this release and pulseaudio-utils)")
    return None


class Recording:
    """parec on the sink's monitor, raw 16-bit stereo, read as it comes, and put on the wall clock
    (time.monotonic()). A sound server may deliver nothing while its sink is idle, so the samples received are
    not a clock: they come in stretches, each heard from its own start on, and any time no stretch covers was
    silent. A stretch's start is the earliest that fits every chunk's arrival (a chunk can only arrive after its
    last frame was played), so the estimate errs late by at most the quickest delivery. A chunk that arrives
    well after the stretch's frames could have played begins a new stretch; should later chunks show that the
    stream was continuous after all (a reader held up on a busy machine), the two are one again."""

    GAP = 0.25  # a chunk this much later than its stretch allows begins a new one (s)
    LOCAL = 2.0  # a sound's time is fitted to the arrivals of this many seconds of frames after it
    SETTLED = 0.3  # what was not delivered this long ago was silence (s)

    def __init__(self, session, stream=None, sink=SINK):
        self.data = bytearray()
        self.stretches = []  # [monotonic start, first frame, frames], in order
        self.arrivals = []  # (monotonic time a chunk arrived, frames received by then)
        self.lock = threading.Lock()
        source = ["--monitor-stream", str(stream)] if stream is not None else ["-d", sink + ".monitor"]
        self.proc = session._spawn("parec", ["parec", *source, "--raw", "--format=s16le",
                                             f"--rate={RATE}", "--channels=2", "--latency-msec=10"],
                                   env=dict(session.env, PULSE_CLIENTCONFIG=session.recorder_config),
                                   stdout=subprocess.PIPE,
                                   stderr=open(os.path.join(session.tmp, "parec.log"), "wb"))
        self.begun = time.monotonic()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()
        pid = f'application.process.id = "{self.proc.pid}"'
        wait_until("the recording to run",
                   lambda: pid in session.run(["pactl", "list", "source-outputs"]), 10, interval=0.05)

    def _read(self):
        fd = self.proc.stdout.fileno()
        pending = b""
        while True:
            chunk = os.read(fd, 4096)
            now = time.monotonic()
            if not chunk:
                return
            pending += chunk
            whole = len(pending) // 4 * 4
            with self.lock:
                self._add(now, pending[:whole])
            pending = pending[whole:]

    def _add(self, now, chunk):
        n = len(chunk) // 4
        if not n:
            return
        first = len(self.data) // 4
        self.data += chunk
        last = self.stretches[-1] if self.stretches else None
        if last is None or now - (last[0] + (last[2] + n) / RATE) > self.GAP:
            self.stretches.append([now - n / RATE, first, n])
        else:
            last[2] += n
            last[0] = min(last[0], now - last[2] / RATE)
            # A new stretch that now starts within its predecessor was the same one.
            if len(self.stretches) > 1:
                prev = self.stretches[-2]
                if last[0] < prev[0] + prev[2] / RATE:
                    prev[0] = min(prev[0], last[0] - prev[2] / RATE)
                    prev[2] += last[2]
                    self.stretches.pop()
        self.arrivals.append((now, first + n))

    def frames(self):
        with self.lock:
            return len(self.data) // 4

    def retime(self, t):
        """A time t as channels() places it, put on the arrivals near it instead: the earliest fit of the chunks
        that arrived within LOCAL s of frames after it. A server's monitor may deliver a little more or less than
        RATE frames a wall second (PipeWire's some 0.2 % less), so a long stretch placed as one drifts; near
        arrivals err by that share of LOCAL at most."""
        with self.lock:
            for start, first, n in self.stretches:
                if start <= t < start + n / RATE:
                    f = first + (t - start) * RATE
                    i = bisect.bisect_left(self.arrivals, f, key=lambda a: a[1])
                    j = bisect.bisect_right(self.arrivals, min(first + n, f + self.LOCAL * RATE), key=lambda a: a[1])
                    return min((at - (end - f) / RATE for at, end in self.arrivals[i:j]), default=t)
        return t

    def start(self):
        """When the recording began to listen (its first stretch can begin later, at the first sound)."""
        with self.lock:
            return min([self.begun] + [st[0] for st in self.stretches[:1]])

    def alignment(self):
        """How far the chunks' arrivals stray from their stretch's estimate: median and 95th percentile, in ms."""
        with self.lock:
            late = sorted((t - start - (end - first) / RATE) * 1000 for t, end in self.arrivals
                          for start, first, n in self.stretches if first < end <= first + n)
        if not late:
            return 0.0, 0.0
        return late[len(late) // 2], late[int(len(late) * 0.95)]

    def save(self, path):
        """Writes what was heard so far, on the clock (silence where nothing came), as a WAV file (kept with a
        failed scenario's artifacts)."""
        left, right, _ = self.channels(self.start(), time.monotonic())
        samples = array.array("h", bytes(2 * 2 * len(left)))
        samples[0::2], samples[1::2] = left, right
        with wave.open(path, "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(samples.tobytes())

    def save_timing(self, path):
        """Writes how the recording was put on the clock: its stretches (monotonic start, first frame, frames)
        and every chunk's arrival (monotonic time, frames received by then), with the time saved()'s WAV starts."""
        with self.lock:
            stretches, arrivals = [list(st) for st in self.stretches], list(self.arrivals)
        with open(path, "w", encoding="ascii") as f:
            f.write(f"wav starts at {self.start():.6f}\n")
            f.writelines(f"stretch {a:.6f} {first} {n}\n" for a, first, n in stretches)
            f.writelines(f"arrival {t:.6f} {frames}\n" for t, frames in arrivals)

    def channels(self, t0, t1):
        """The left and right samples heard between monotonic times t0 and t1 (silence where no stretch covers
        them), and the time of the first."""
        frames = max(0, int((t1 - t0) * RATE))
        out = array.array("h", bytes(4 * frames))
        with self.lock:
            for start, first, n in self.stretches:
                a = max(0, int(round((t0 - start) * RATE)))  # first frame of the stretch inside
                b = min(n, int(round((t1 - start) * RATE)))
                if a >= b:
                    continue
                at = int(round((start - t0) * RATE)) + a
                if at < 0:
                    a, at = a - at, 0
                b = min(b, a + frames - at)
                if a < b:
                    out[2 * at:2 * (at + b - a)] = array.array("h", bytes(self.data[(first + a) * 4:(first + b) * 4]))
        return out[0::2], out[1::2], t0

class Sound:
    """One run of sound between two times: its loud stretches, each with its start (monotonic), length, the peak
    of each side, and its pitch in the first milliseconds."""

    def __init__(self, start, ms, left, right, pitch, steady):
        self.start, self.ms, self.left, self.right, self.pitch, self.steady = start, ms, left, right, pitch, steady

    def __repr__(self):
        return (f"Sound(+{self.start:.3f}, {self.ms} ms, L {self.left}, R {self.right}, {self.pitch:.0f} Hz"
                f"{'' if self.steady else ', unsteady'})")


def _rises(samples):
    """Rising zero crossings: (count, first index, last index)."""
    count, first, last = 0, 0, 0
    prev = samples[0] if samples else 0
    for i in range(1, len(samples)):
        s = samples[i]
        if prev <= 0 < s:
            if not count:
                first = i
            last = i
            count += 1
        prev = s
    return count, first, last


def _pitch(samples):
    count, first, last = _rises(samples)
    return (count - 1) * RATE / (last - first) if count > 1 and last > first else 0.0


def _pieces(loud, first, end):
    """A loud stretch's blocks first..end split where two notes run into each other: at a dip to under 40 % of
    the stretch's peak with louder parts on each side (one note fading out as the next fades in, when two ticks
    come close together, or one cut off at full level by the next, whose first millisecond of fading in stays
    under 35 %). The dip, where both sound, belongs to neither."""
    peak = max(max(x) for x in loud[first:end + 1])

    def dip(b):
        return max(loud[b]) < 0.4 * peak

    pieces, s, i = [], first, first + 1
    while i < end:
        if dip(i) and not dip(i - 1):
            j = i
            while j < end and dip(j):
                j += 1
            if not dip(j):
                pieces.append((s, i - 1))
                s, i = j, j
        i += 1
    pieces.append((s, end))
    return pieces


def _by_pitch(side, lo, hi):
    """A note's samples lo..hi split where the pitch changes and holds: a cue whose note was cut by the next cue's
    note fading in shows no dip between them when the cut fades out. Each period (rising zero crossing to the
    next) has its pitch; three periods in a row at a pitch more than 6 % from the part's begin a new part, and
    the periods in between, where both notes sound, belong to neither. Yields (lo, hi) of each part."""
    rises = [i for i in range(lo + 1, hi) if side[i - 1] <= 0 < side[i]]
    periods = [(rises[k], RATE / (rises[k + 1] - rises[k])) for k in range(len(rises) - 1)]

    def same(a, b):
        return abs(a - b) < 0.06 * b

    parts, begin, hz, k = [], lo, None, 0
    while k < len(periods):
        at, f = periods[k]
        if hz is None:
            hz = f
        elif not same(f, hz):
            run = periods[k:k + 3]
            if len(run) == 3 and all(same(g, f) for _, g in run):
                # The part ends at the last period at its own pitch; the new one begins with the run.
                last = max((i for i in range(k) if same(periods[i][1], hz)), default=k - 1)
                parts.append((begin, periods[last][0] + int(RATE / periods[last][1])))
                begin, hz = at, f
        k += 1
    parts.append((begin, hi))
    return parts


def sounds(rec, t0, t1, gap_ms=3, each_note=False, by_pitch=False):
    """The loud stretches heard between t0 and t1; gaps of up to gap_ms of quiet do not split a stretch. With
    each_note, notes that run into each other are sounds of their own (a cue of one note each); with by_pitch
    too, so are notes that change pitch without a dip between them (for a program's own stream: speech would
    fall apart)."""
    left, right, start = rec.channels(t0, t1)
    blocks = min(len(left), len(right)) // BLOCK
    loud = []
    for b in range(blocks):
        lo, hi = b * BLOCK, (b + 1) * BLOCK
        pl = max(max(left[lo:hi]), -min(left[lo:hi]))
        pr = max(max(right[lo:hi]), -min(right[lo:hi]))
        loud.append((pl, pr))
    found, b = [], 0
    while b < blocks:
        if max(loud[b]) <= LOUD:
            b += 1
            continue
        first, quiet, end = b, 0, b
        while b < blocks and quiet <= gap_ms:
            if max(loud[b]) > LOUD:
                quiet, end = 0, b
            else:
                quiet += 1
            b += 1
        for first, end in (_pieces(loud, first, end) if each_note else [(first, end)]):
            pl = max(p for p, _ in loud[first:end + 1])
            pr = max(p for _, p in loud[first:end + 1])
            side = left if pl >= pr else right
            ranges = [(first * BLOCK, (end + 1) * BLOCK)]
            if by_pitch:
                ranges = _by_pitch(side, *ranges[0])
            for lo, hi in ranges:
                # The pitch of 12 ms from 2 ms in, and whether 4 ms later it is the same (a note does, speech
                # seldom). Not from the very start: a note the server began a few samples into its fade starts
                # mid-wave, and that jump from silence would count as one more rising zero crossing. Never past
                # the end: a note cut short by the next would read as a blend of the two.
                p1 = _pitch(side[lo + 2 * BLOCK:min(hi, lo + 14 * BLOCK)])
                p2 = _pitch(side[lo + 6 * BLOCK:min(hi, lo + 18 * BLOCK)])
                steady = p1 > 0 and abs(p1 - p2) < 0.03 * p1
                found.append(Sound(rec.retime(start + lo / RATE), round((hi - lo) / BLOCK), pl, pr, p1, steady))
    return found


def largest_steps(rec, t0, t1):
    """The largest step between two neighbouring samples heard between t0 and t1, left and right. A sound
    stopped or started at any level but nothing steps further than the steepest of its own notes; a cut
    one clicks (a note of 0.4 of full scale stopped mid-wave steps up to 13000)."""
    left, right, _ = rec.channels(t0, t1)
    return tuple(max((abs(ch[i] - ch[i - 1]) for i in range(1, len(ch))), default=0) for ch in (left, right))


def clicks(rec, t0, t1, bar):
    """Every step between two neighbouring samples heard between t0 and t1 larger than bar: (monotonic time,
    step, hole), where hole is (start, end) of the run of exact silence on both sides that the step leads into or
    out of, 1 ms or longer (a stream that ran dry: the server plays nothing of it until it sends more), else
    None. A step each way of one hole is one click."""
    left, right, _ = rec.channels(t0, t1)
    n = min(len(left), len(right))

    def silent(i):
        return left[i] == 0 and right[i] == 0

    def hole_at(i):
        if not (0 <= i < n and silent(i)):
            return None
        a, b = i, i
        while a > 0 and silent(a - 1):
            a -= 1
        while b + 1 < n and silent(b + 1):
            b += 1
        return (t0 + a / RATE, t0 + (b + 1) / RATE) if b + 1 - a >= RATE // 1000 else None

    found = []
    for ch in (left, right):
        for i in range(1, n):
            step = abs(ch[i] - ch[i - 1])
            if step > bar:
                hole = hole_at(i) or hole_at(i - 1)
                if not any(hole is not None and hole == h for _, _, h in found):
                    found.append((t0 + i / RATE, step, hole))
    return sorted(found, key=lambda c: c[0])


def near(hz, target):
    return abs(hz - target) < 0.04 * target


PIPEWIRE_CONF = """# One null sink at the recording's rate, the graph at that rate too, so nothing is resampled.
context.properties = {{ default.clock.rate = {rate} default.clock.allowed-rates = [ {rate} ] }}
context.objects = [
  {{ factory = adapter
    args = {{ factory.name = support.null-audio-sink node.name = "{sink}" node.description = "{sink}"
      media.class = Audio/Sink audio.rate = {rate} audio.channels = 2 audio.position = [ FL FR ]
      monitor.channel-volumes = true session.suspend-timeout-seconds = {suspend} }} }}
]
"""
PIPEWIRE_PULSE_CONF = 'pulse.properties = {{ server.address = [ "unix:{socket}" ] }}\n'
# No devices of the machine: only the null sinks play. WirePlumber 0.4 reads Lua, 0.5 SPA-JSON.
WIREPLUMBER_LUA = {"main.lua.d": "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\n"
                                 "libcamera_monitor.enabled = false\n",
                   "bluetooth.lua.d": "bluez_monitor.enabled = false\n"}
WIREPLUMBER_CONF = """wireplumber.profiles = {
  main = {
    hardware.audio = disabled
    hardware.bluetooth = disabled
    hardware.video-capture = disabled
    support.logind = disabled
  }
}
"""


def _kill_sink_input(server, index, timeout=10):
    """pa_context_kill_sink_input through libpulse; True once the server says it did. Bounded by timeout."""
    pa = ctypes.CDLL("libpulse.so.0")
    pa.pa_mainloop_new.restype = ctypes.c_void_p
    pa.pa_mainloop_get_api.restype = ctypes.c_void_p
    pa.pa_mainloop_get_api.argtypes = [ctypes.c_void_p]
    pa.pa_context_new.restype = ctypes.c_void_p
    pa.pa_context_new.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    pa.pa_context_connect.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int, ctypes.c_void_p]
    pa.pa_context_get_state.argtypes = [ctypes.c_void_p]
    pa.pa_mainloop_iterate.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p]
    done_cb = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p)
    pa.pa_context_kill_sink_input.restype = ctypes.c_void_p
    pa.pa_context_kill_sink_input.argtypes = [ctypes.c_void_p, ctypes.c_uint32, done_cb, ctypes.c_void_p]
    for f in ("pa_operation_unref", "pa_context_disconnect", "pa_context_unref", "pa_mainloop_free"):
        getattr(pa, f).argtypes = [ctypes.c_void_p]
    READY, FAILED, TERMINATED, NOAUTOSPAWN = 4, 5, 6, 1
    result = []
    on_done = done_cb(lambda ctx, success, data: result.append(bool(success)))
    loop = pa.pa_mainloop_new()
    ctx = pa.pa_context_new(pa.pa_mainloop_get_api(loop), b"e2e")
    deadline = time.monotonic() + timeout
    op = None
    try:
        check(pa.pa_context_connect(ctx, server.encode(), NOAUTOSPAWN, None) == 0, f"cannot reach {server}")
        while not result and time.monotonic() < deadline:
            pa.pa_mainloop_iterate(loop, 0, None)
            state = pa.pa_context_get_state(ctx)
            check(state not in (FAILED, TERMINATED), f"the connection to {server} failed")
            if state == READY and op is None:
                op = pa.pa_context_kill_sink_input(ctx, index, on_done, None)
                check(op, "pa_context_kill_sink_input failed")
            time.sleep(0.005)
    finally:
        if op:
            pa.pa_operation_unref(op)
        pa.pa_context_disconnect(ctx)
        pa.pa_context_unref(ctx)
        pa.pa_mainloop_free(loop)
    check(result, f"no answer from {server} within {timeout} s")
    return result[0]


class SoundSession(Session):
    """A Session with a private sound server (its own runtime folders, sockets, configuration and state, so the
    user's session is never touched and parallel runs never meet) whose only sink plays into nothing and
    suspends after SUSPEND_AFTER s of idleness; the game and everything else started later play into it.
    chosen_server() picks PulseAudio or PipeWire (pipewire, wireplumber and pipewire-pulse). record() starts a
    recording of what the sink plays."""

    def __enter__(self):
        super().__enter__()
        try:
            self._start_sound()
        except BaseException:
            self._teardown()
            raise
        return self

    def _start_sound(self):
        self.recordings = []
        self.stalls = Stalls(self)
        self.server = chosen_server()
        base = os.path.join(self.tmp, "sound")
        folders = {name: os.path.join(base, name) for name in ("pulse", "runtime", "config", "state", "pipewire")}
        for path in folders.values():
            os.makedirs(path, 0o700)
        self.socket = os.path.join(folders["pulse"], "native")
        # The servers' own environment, kept for restarts: the session's may change later (Orca's home).
        self.server_env = dict(self.env, PULSE_RUNTIME_PATH=folders["pulse"], PULSE_STATE_PATH=folders["state"],
                               XDG_RUNTIME_DIR=folders["runtime"], XDG_CONFIG_HOME=folders["config"],
                               XDG_STATE_HOME=folders["state"], PIPEWIRE_RUNTIME_DIR=folders["pipewire"])
        self.server_env.pop("PULSE_SERVER", None)
        # The recorder takes its samples over the socket, never as references to another client's shared
        # memory: PulseAudio 16 and 17 cannot send those ("non-registered memfd", then a copy), and 17 then
        # aborted on an assertion when the game let go of the server mid-recording.
        self.recorder_config = os.path.join(base, "recorder-client.conf")
        with open(self.recorder_config, "w", encoding="ascii") as f:
            f.write("enable-shm = no\n")
        if self.server == "pipewire":
            self._write_pipewire_config(folders["config"])
        self.env.update(PULSE_SERVER="unix:" + self.socket, PULSE_RUNTIME_PATH=folders["pulse"])
        self.server_procs = []
        self.start_server()
        info = self.run(["pactl", "info"])
        name = re.search(r"^Server Name: (.*)$", info, re.M)
        version = re.search(r"^Server Version: (.*)$", info, re.M)
        said = f"{name.group(1) if name else '?'} {version.group(1) if version else '?'}"
        if self.server == "pipewire":
            wp = re.search(r"libwireplumber ([0-9.]+)", self.run(["wireplumber", "--version"]))
            said += f", WirePlumber {wp.group(1) if wp else '?'}"
        print(f"  sound server: {self.server} ({said})", flush=True)

    def _write_pipewire_config(self, config):
        def put(path, text):
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        put(os.path.join(config, "pipewire", "pipewire.conf.d", "50-heard.conf"),
            PIPEWIRE_CONF.format(rate=RATE, sink=SINK, suspend=SUSPEND_AFTER))
        put(os.path.join(config, "pipewire", "pipewire-pulse.conf.d", "50-socket.conf"),
            PIPEWIRE_PULSE_CONF.format(socket=self.socket))
        # 0.5 warns of Lua files it finds: each version gets its own format alone.
        version = re.search(r"libwireplumber (\d+)\.(\d+)", self.run(["wireplumber", "--version"]))
        if version and (int(version.group(1)), int(version.group(2))) < (0, 5):
            for folder, text in WIREPLUMBER_LUA.items():
                put(os.path.join(config, "wireplumber", folder, "60-no-devices.lua"), text)
        else:
            put(os.path.join(config, "wireplumber", "wireplumber.conf.d", "60-no-devices.conf"), WIREPLUMBER_CONF)

    def _start_process(self, label, argv):
        """One server process in a process group of its own, its output appended to LABEL.log."""
        with open(os.path.join(self.tmp, label + ".log"), "ab") as log:
            p = subprocess.Popen(argv, env=self.server_env, start_new_session=True, stdout=subprocess.DEVNULL,
                                 stderr=log)
        self.procs.append((label, p))
        self.server_procs.append((label, p))
        return p

    def start_server(self):
        """Starts the sound server (again, after kill_server()) on the same socket, with the sink as the default
        and, on PipeWire, as it was configured; bounded wait until it answers. A sink added later is not
        brought back."""
        if self.server == "pulseaudio":
            self._start_process("pulseaudio", [
                "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--system=no",
                "--disallow-exit",
                f"--load=module-null-sink sink_name={SINK} rate={RATE} channels=2",
                f"--load=module-native-protocol-unix socket={self.socket} auth-anonymous=1",
                f"--load=module-suspend-on-idle timeout={SUSPEND_AFTER}"])
        else:
            path = os.path.join(self.server_env["PIPEWIRE_RUNTIME_DIR"], "pipewire-0")
            pw = self._start_process("pipewire", ["pipewire"])

            def listening():
                # A killed server leaves its socket file behind: the new one listens once a connection is taken.
                check(pw.poll() is None, f"pipewire ended at start (status {pw.returncode})")
                with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
                    try:
                        probe.connect(path)
                        return True
                    except OSError:
                        return False
            wait_until("pipewire's socket", listening, 15, interval=0.05)
            self._start_process("wireplumber", ["wireplumber"])
            self._start_process("pipewire-pulse", ["pipewire-pulse"])

        def answering():
            for label, p in self.server_procs:
                check(p.poll() is None, f"{label} ended at start (status {p.returncode})")
            r = subprocess.run(["pactl", "get-default-sink"], env=self.env, capture_output=True, timeout=10)
            return r.returncode == 0 and r.stdout.decode().strip() == SINK
        wait_until(f"the private sound server ({self.server}) with its sink as the default", answering, 15,
                   interval=0.1)

    def kill_server(self):
        """Kills every process of the sound server at once (SIGKILL, as a crash ends them) and waits for them: the
        game's connection breaks. start_server() brings it back on the same socket."""
        for label, p in reversed(self.server_procs):
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            p.wait(timeout=10)
        self.server_procs = []

    def sink_state(self, sink=SINK):
        """The sink's state as the server tells it: "RUNNING", "IDLE" or "SUSPENDED". A recording of the sink's
        monitor keeps it from suspending (PulseAudio: IDLE while nothing plays, PipeWire: RUNNING); one of a
        program's stream (record(binary)) keeps PulseAudio's from suspending too, not PipeWire's."""
        out = self.run(["pactl", "list", "sinks"])
        for block in out.split("\n\n"):
            if re.search(rf"^\s*Name: {re.escape(sink)}$", block, re.M):
                state = re.search(r"^\s*State: (\S+)", block, re.M)
                check(state, f"pactl gave no state for sink {sink}")
                return state.group(1)
        raise Failure(f"no sink {sink}: {out!r}")

    def game_streams(self, binary):
        """The sink-input ids (as strings) of the program named binary, in the server's order."""
        name = os.path.basename(binary)
        out = self.run(["pactl", "list", "sink-inputs"])
        return [block.split("#", 1)[1].split()[0] for block in out.split("\n\n")
                if f'application.process.binary = "{name}"' in block]

    def stream_sink(self, stream):
        """The name of the sink that a sink-input (an id from game_streams()) plays into."""
        sinks = dict(line.split("\t")[:2] for line in self.run(["pactl", "list", "short", "sinks"]).splitlines())
        for line in self.run(["pactl", "list", "short", "sink-inputs"]).splitlines():
            fields = line.split("\t")
            if fields[0] == str(stream):
                return sinks.get(fields[1])
        return None

    def kill_stream(self, stream):
        """Ends one sink-input (an id from game_streams()) as a mixer can: the program's stream is gone, its
        connection stays. pactl cannot, and pacmd speaks to PulseAudio alone: libpulse's own call does it on
        both servers."""
        check(_kill_sink_input(self.env["PULSE_SERVER"], int(stream)), f"the server did not end stream {stream}")

    def add_sink(self, name):
        """Adds another null sink, at the same rate, suspending as the first does; bounded wait until it is
        listed. It does not become the default (set_default_sink())."""
        self.run(["pactl", "load-module", "module-null-sink", f"sink_name={name}", f"rate={RATE}", "channels=2",
                  f"sink_properties=session.suspend-timeout-seconds={SUSPEND_AFTER}"])
        wait_until(f"sink {name}", lambda: name in self.run(["pactl", "list", "short", "sinks"]).split(), 10)

    def set_default_sink(self, name):
        """Makes the sink named name the default output, as a desktop's sound settings do; bounded wait until
        the server says so. Streams that follow the default move to it."""
        self.run(["pactl", "set-default-sink", name])
        wait_until(f"{name} as the default sink",
                   lambda: self.run(["pactl", "get-default-sink"]).strip() == name, 10)

    def record(self, binary=None, sink=SINK):
        """A recording of everything the sink plays (which keeps the sink running), or of what the program
        named binary plays alone (once it plays; bounded wait)."""
        if binary is None:
            rec = Recording(self, sink=sink)
        else:
            name = os.path.basename(binary)
            rec = Recording(self, wait_until(f"{name}'s sound stream", lambda: self.game_streams(binary)[:1], 10)[0])
        self.recordings.append(rec)
        return rec

    def screen_reader(self, on):
        """Turns the desktop's screen reader setting on or off, as its accessibility settings do: GNOME's
        screen-reader-enabled, which the accessibility bus shows as org.a11y.Status.ScreenReaderEnabled (and
        which starts Orca where desktops autostart it). Orca itself only reads it."""
        self.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                  "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:ScreenReaderEnabled",
                  f"variant:boolean:{'true' if on else 'false'}"])

    def sound_clients(self, binary):
        """The sound server's clients that are the program named binary."""
        out = self.run(["pactl", "list", "clients"])
        name = os.path.basename(binary)
        return [c for c in out.split("\n\n") if f'application.process.binary = "{name}"' in c]

    def keep_artifacts(self):
        super().keep_artifacts()
        for name in ("pulseaudio.log", "pipewire.log", "wireplumber.log", "pipewire-pulse.log", "parec.log"):
            path = os.path.join(self.tmp, name)
            if os.path.exists(path):
                try:
                    shutil.copy(path, os.path.join(self.artifact_dir, name))
                except OSError:
                    pass
        for i, rec in enumerate(getattr(self, "recordings", [])):
            try:
                rec.save(os.path.join(self.artifact_dir, f"heard{i + 1}.wav"))
                rec.save_timing(os.path.join(self.artifact_dir, f"heard{i + 1}-timing.txt"))
            except OSError:
                pass
        if getattr(self, "stalls", None):
            try:
                with open(os.path.join(self.artifact_dir, "stalls.txt"), "w", encoding="ascii") as f:
                    f.writelines(f"{a:.6f} {b:.6f} {(b - a) * 1000:.1f} ms processor {cpu}\n"
                                 for a, b, cpu in self.stalls.found())
            except OSError:
                pass


class OrcaSoundSession(OrcaSession, SoundSession):
    """Orca at its default settings on a desktop with the private sound server, started the way a desktop starts
    it: the screen reader setting turned on first. Its speech plays into the same sink as the game's cues (the
    harness points speech-dispatcher's pulse output at the server)."""

    def _start_orca(self):
        self.screen_reader(True)
        super()._start_orca()
