"""Runs end-to-end scenarios of one game, each in its own private X session: run.py GAME [SCENARIO...] --bin PATH."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later

import argparse
import importlib
import os
import subprocess
import sys
import time
import traceback

# pyatspi comes with the system's Python; another Python first on PATH may lack it. Only look for it here:
# importing it now would bind it to the buses of this environment, not the session's.
if not any(os.path.isdir(os.path.join(p, "pyatspi")) for p in sys.path if p):
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("run.py: pyatspi is missing (Debian package python3-pyatspi)")

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Session  # noqa: E402

SKIP = 77  # CTest's SKIP_RETURN_CODE: the suite cannot run on this machine


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("game", choices=["mouse", "boltwhirl", "a11y", "wayland", "desktop", "orca", "sound", "wine"], help="the suite: test_GAME.py")
    ap.add_argument("scenarios", nargs="*", help="scenario names (all of the game when none)")
    ap.add_argument("--bin", required=True, help="the game's executable")
    ap.add_argument("--artifacts", default=os.path.join(os.getcwd(), "artifacts"),
                    help="folder for the screenshot and output of failing scenarios")
    args = ap.parse_args()

    module = importlib.import_module("test_" + args.game)
    skipped = getattr(module, "SKIPPED", lambda: None)()
    if skipped:
        print(f"SKIP {args.game}: {skipped}")
        return SKIP
    default_session = getattr(module, "SESSION", Session)
    names = args.scenarios or list(module.SCENARIOS)
    binary = os.path.abspath(args.bin)
    if len(names) > 1:
        return run_each(args, names)
    passed = failed = 0
    started = time.monotonic()
    for name in names:
        fn = module.SCENARIOS.get(name)
        if fn is None:
            print(f"FAIL {args.game}.{name}: no such scenario (known: {', '.join(module.SCENARIOS)})")
            failed += 1
            continue
        skipped = getattr(fn, "skipped", lambda: None)()  # a scenario's own desktop may be missing
        if skipped:
            print(f"SKIP {args.game}.{name}: {skipped}")
            return SKIP
        t0 = time.monotonic()
        print(f"---- {args.game}.{name}", flush=True)
        session_class = getattr(fn, "session", default_session)  # a scenario may need a desktop of its own
        try:
            with session_class(f"{args.game}_{name}", args.artifacts) as session:
                fn(session, binary)
            passed += 1
            print(f"PASS {args.game}.{name} ({time.monotonic() - t0:.1f} s)", flush=True)
        except Exception as e:
            failed += 1
            traceback.print_exc(file=sys.stdout)
            print(f"FAIL {args.game}.{name} ({time.monotonic() - t0:.1f} s): {e}", flush=True)
    print(f"took {time.monotonic() - started:.1f} s")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 and passed > 0 else 1


def run_each(args, names):
    """Several scenarios: each in a process of its own, since the accessibility library binds to one session's buses."""
    passed = failed = 0
    started = time.monotonic()
    for name in names:
        argv = [sys.executable, os.path.abspath(__file__), args.game, name, "--bin", args.bin,
                "--artifacts", args.artifacts]
        try:
            rc = subprocess.run(argv, timeout=600).returncode
        except subprocess.TimeoutExpired:
            print(f"FAIL {args.game}.{name}: no result within 600 s")
            rc = 1
        passed, failed = (passed + 1, failed) if rc == 0 else (passed, failed + 1)
    print(f"{args.game}: took {time.monotonic() - started:.1f} s")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
