"""Stalls of this machine's processors, as the scenarios that listen need to know them: on a virtual machine one
processor can stand still for tens of milliseconds while its host runs something else, and a program on it stands
still too, whatever its own code does. One watcher per processor, pinned to it, sleeps 2 ms at a time and tells
when it woke much later; run as a script, it is that watcher."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later

import os
import subprocess
import sys
import threading
import time

NAP = 0.002  # a watcher's sleep (s)
LATE = 0.010  # a wake-up this much later than the sleep asked for is a stall (s)


def watch(cpu):
    os.sched_setaffinity(0, {cpu})
    last = time.monotonic()
    while True:
        time.sleep(NAP)
        now = time.monotonic()
        if now - last > NAP + LATE:
            sys.stdout.write(f"{last:.6f} {now:.6f}\n")
            sys.stdout.flush()
        last = now


class Stalls:
    """Watchers on every processor this process may run on, started with the session's other processes (and
    ended with them). found() gives the stalls seen so far: (monotonic start, end, processor)."""

    def __init__(self, session):
        self._found = []
        self._lock = threading.Lock()
        for cpu in sorted(os.sched_getaffinity(0)):
            p = session._spawn(f"stalls{cpu}", [sys.executable, os.path.abspath(__file__), str(cpu)],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            threading.Thread(target=self._read, args=(p, cpu), daemon=True).start()

    def _read(self, p, cpu):
        for line in p.stdout:
            start, end = map(float, line.split())
            with self._lock:
                self._found.append((start, end, cpu))

    def found(self):
        with self._lock:
            return list(self._found)

    def around(self, t, least=0.020):
        """The longest stall of `least` s or more that was under way at t, or had ended at most 100 ms before it,
        with t as a recording places it (it errs late by its delivery; 50 ms of slack the other way). None if
        there was none."""
        fits = [st for st in self.found() if st[1] - st[0] >= least and st[0] - 0.05 <= t <= st[1] + 0.1]
        return max(fits, key=lambda st: st[1] - st[0], default=None)


if __name__ == "__main__":
    watch(int(sys.argv[1]))
