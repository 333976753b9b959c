"""Prints the processor share of Arrowlark during a round at 100 ms on a private X server: round_cpu.py MOUSE [SECONDS]."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later
# The game runs as the end-to-end suite runs it (Xvfb, openbox, the accessibility bridge on), beside its arrow
# files; the hardest difficulty is chosen and СТАРТ pressed with real input, then the process's user and system
# time is read from /proc over SECONDS (20 by default).

import os
import sys
import time

# pyatspi comes with the system's Python, as for the end-to-end suite.
if not any(os.path.isdir(os.path.join(p, "pyatspi")) for p in sys.path if p):
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("round_cpu.py: pyatspi is missing (Debian package python3-pyatspi)")

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import Session  # noqa: E402
from test_mouse import Game  # noqa: E402

BUDGET = 0.8  # per cent of one core


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) == 3 else 20.0
    with Session("round_cpu", os.path.join(os.getcwd(), "round_cpu-artifacts")) as s:
        game = Game(s, binary)
        game.set_difficulty(4)
        game.press("СТАРТ")
        game.wait_score("", 3)
        time.sleep(2)  # past the first ticks, which decode the files
        before, start = cpu_seconds(s.game.pid), time.monotonic()
        time.sleep(seconds)  # the length of the observation is the measurement itself
        used, spent = cpu_seconds(s.game.pid) - before, time.monotonic() - start
        s.assert_alive()
        share = 100 * used / spent
        print(f"round at 100 ms: {share:.2f} % of one core over {spent:.0f} s ({used:.2f} s of processor time)"
              f" (budget {BUDGET} %) {'ok' if share <= BUDGET else 'OVER'}")


if __name__ == "__main__":
    main()
