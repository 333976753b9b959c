#!/usr/bin/env python3
"""How long each game takes from its start to its window mapped, against a bare Qt window with one button
(bench_bareqt.cpp): bench/startup.py BUILD
[RUNS]. BUILD is a build folder (a Release one is what players get); the programs run in turn on a private Xvfb
with no window manager, with a private session bus, as often as RUNS (default 30) each, and the medians and the
ratio to bare Qt are printed. With --where, one more run of each game under `perf record` says where its time
before the map went (perf must be allowed to sample: kernel.perf_event_paranoid of 2 or less)."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later

import argparse
import ctypes
import ctypes.util
import os
import re
import select
import shutil
import signal
import statistics
import subprocess
import tempfile
import time

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY = 1 << 19
HERE = os.path.dirname(os.path.abspath(__file__))
ARROWS = os.path.join(HERE, "..", "assets", "arrows")


class Display:
    """A private Xvfb, and a connection to it that hears of every top-level window mapped."""

    def __init__(self, tmp):
        rd, wr = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(wr), "-screen", "0", "1024x768x24", "-nolisten",
                                        "tcp", "-noreset"], pass_fds=(wr,), stdout=subprocess.DEVNULL,
                                       stderr=open(os.path.join(tmp, "xvfb.log"), "wb"), start_new_session=True)
        os.close(wr)
        buf = b""
        while not buf.endswith(b"\n"):
            ready, _, _ = select.select([rd], [], [], 20)
            chunk = os.read(rd, 64) if ready else b""
            if not chunk:
                raise SystemExit("Xvfb did not start")
            buf += chunk
        os.close(rd)
        self.name = ":" + buf.decode().strip()
        x = ctypes.CDLL(ctypes.util.find_library("X11"))
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for f in ("XDefaultRootWindow", "XConnectionNumber", "XPending", "XFlush"):
            getattr(x, f).argtypes = [ctypes.c_void_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x = x
        self.dpy = x.XOpenDisplay(self.name.encode())
        x.XSelectInput(self.dpy, x.XDefaultRootWindow(self.dpy), SUBSTRUCTURE_NOTIFY)
        x.XFlush(self.dpy)
        self.fd = x.XConnectionNumber(self.dpy)
        self.event = ctypes.create_string_buffer(192)

    def drain(self):
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, self.event)

    def wait_map(self, timeout):
        """The monotonic time a top-level window was mapped, or None within timeout."""
        deadline = time.monotonic() + timeout
        while True:
            while self.x.XPending(self.dpy):
                self.x.XNextEvent(self.dpy, self.event)
                if ctypes.c_int.from_buffer(self.event).value == MAP_NOTIFY:
                    return time.monotonic()
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([self.fd], [], [], left)

    def close(self):
        os.killpg(self.server.pid, signal.SIGKILL)
        self.server.wait()


def environment(tmp, display):
    env = {k: v for k, v in os.environ.items()
           if k not in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "QT_QPA_PLATFORM",
                        "XAUTHORITY", "SESSION_MANAGER")}
    runtime = os.path.join(tmp, "runtime")
    os.makedirs(runtime, 0o700, exist_ok=True)
    env.update(DISPLAY=display, XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8", LC_ALL="C.UTF-8",
               XDG_CONFIG_HOME=os.path.join(tmp, "config"), XDG_CACHE_HOME=os.path.join(tmp, "cache"))
    out = subprocess.run(["dbus-launch", "--sh-syntax"], env=env, capture_output=True, text=True, check=True).stdout
    env["DBUS_SESSION_BUS_ADDRESS"] = re.search(r"DBUS_SESSION_BUS_ADDRESS='([^']*)'", out).group(1)
    bus_pid = int(re.search(r"DBUS_SESSION_BUS_PID=(\d+)", out).group(1))
    return env, bus_pid


def start_to_map(display, env, argv):
    """Milliseconds from starting argv to its window mapped; the program is then ended."""
    display.drain()
    t0 = time.monotonic()
    p = subprocess.Popen(argv, env=env, cwd=ARROWS, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                         start_new_session=True)
    mapped = display.wait_map(20)
    p.kill()
    p.wait()
    if mapped is None:
        raise SystemExit(f"{argv[0]}: no window mapped within 20 s")
    return (mapped - t0) * 1000


def stacks(data):
    """The samples of a perf recording, each its call stack from the innermost frame out, by symbol."""
    out = subprocess.run(["perf", "script", "-i", data, "-F", "ip,sym"], capture_output=True, text=True).stdout
    samples, stack = [], []
    for line in out.splitlines():
        if line.strip():
            parts = line.split(None, 1)
            stack.append(parts[1].strip() if len(parts) > 1 else "?")
        elif stack:
            samples.append(stack)
            stack = []
    if stack:
        samples.append(stack)
    return samples


def under(samples, frame):
    """The samples that ran under `frame` (a symbol's start), by the frame right below it, most first."""
    by = {}
    for stack in samples:
        for i, f in enumerate(stack):
            if f.startswith(frame):
                by.setdefault(stack[i - 1] if i else "(itself)", []).append(stack[:i])
                break
    return sorted(by.items(), key=lambda kv: -len(kv[1]))


def where(display, env, binary, tmp, runs=3):
    """Runs under perf record (call graphs by DWARF), each ended at the map: the share of the samples before the
    map that went on loading the libraries and under main, and under main and the forms' constructors by what
    they called."""
    samples = []
    for run in range(runs):
        data = os.path.join(tmp, f"perf{run}.data")
        display.drain()
        p = subprocess.Popen(["perf", "record", "-q", "-F", "15000", "--call-graph", "dwarf,16384", "-o", data, "--",
                              binary], env=env, cwd=ARROWS, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             start_new_session=True)
        if display.wait_map(30) is None:
            raise SystemExit(f"{binary}: no window mapped under perf")
        os.killpg(p.pid, signal.SIGINT)  # perf writes what it has; the program goes with it
        p.wait()
        samples += stacks(data)
    total = len(samples)
    loading = sum(1 for st in samples if any(f.startswith("_dl_start") for f in st))
    in_main = [st for st in samples if any(f == "main" for f in st)]
    print(f"  {os.path.basename(binary)}, {runs} starts under perf, {total} samples up to the map: "
          f"{100 * loading / total:.0f} % loading libraries, {100 * len(in_main) / total:.0f} % under main")

    def show(samples, frame, depth):
        for callee, inner in under(samples, frame)[:6]:
            if 100 * len(inner) / total < 1:
                break
            print(f"    {'  ' * depth}{100 * len(inner) / total:4.1f} %  {callee}")
            # Into the forms: made by CreateForm, their constructors (Name::Name) and what they declare.
            if depth < 3 and re.search(r"CreateForm<|\b(\w+)::\1$|TForm::load$", callee):
                show(inner, callee, depth + 1)
    show(in_main, "main", 0)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("build", help="the build folder")
    ap.add_argument("runs", nargs="?", type=int, default=30)
    ap.add_argument("--where", action="store_true", help="also profile three starts of each game")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    programs = {"bare Qt": os.path.join(build, "bench", "bench_bareqt"),
                "Arrowlark": os.path.join(build, "mouse", "mouse"),
                "Болтокрут": os.path.join(build, "boltwhirl", "boltwhirl")}
    for name, path in programs.items():
        if not os.access(path, os.X_OK):
            raise SystemExit(f"{path} is missing: build {name} first")
    tmp = tempfile.mkdtemp(prefix="startup-")
    display = Display(tmp)
    env, bus_pid = environment(tmp, display.name)
    try:
        times = {name: [] for name in programs}
        for name, path in programs.items():  # one start each first: the files are read into the page cache
            start_to_map(display, env, [path])
        for _ in range(args.runs):
            for name, path in programs.items():
                times[name].append(start_to_map(display, env, [path]))
        bare = statistics.median(times["bare Qt"])
        print(f"start to window mapped, {args.runs} runs each in turn, no window manager ({build}):")
        for name, ms in times.items():
            ms.sort()
            median = statistics.median(ms)
            print(f"  {name}: median {median:.1f} ms (quartiles {ms[len(ms) // 4]:.1f}–{ms[len(ms) * 3 // 4]:.1f}), "
                  f"{median / bare:.2f}× bare Qt")
        if args.where:
            if not shutil.which("perf"):
                raise SystemExit("perf is not installed")
            for name in ("Arrowlark", "Болтокрут"):
                where(display, env, programs[name], tmp)
    finally:
        os.kill(bus_pid, signal.SIGKILL)
        display.close()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
