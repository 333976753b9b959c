"""Wayland session for end-to-end runs: a headless weston, the private buses, the game on Qt's wayland plugin."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later

import os
import shutil
import subprocess

from harness import Role, Session, check, wait_until


def weston_missing():
    """Why a Wayland run cannot happen here, or None."""
    return None if shutil.which("weston") else "weston is not installed (Debian package weston)"


class WaylandSession(Session):
    """No pointer or keyboard can be injected into the compositor, and no screen is read: the game is driven
    and read only through the accessibility bus, as a screen reader's user would."""

    platform = "wayland"

    def _start_display(self):
        runtime = self._private_env()
        socket = "wayland-e2e"
        weston = self._spawn("weston", ["weston", "--backend=headless-backend.so", "--use-pixman",
                                        f"--socket={socket}", "--width=1024", "--height=768", "--idle-time=0"],
                             stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.tmp, "weston.log"), "wb"))

        def listening():
            check(weston.poll() is None, f"weston ended at start (status {weston.returncode})")
            return os.path.exists(os.path.join(runtime, socket))
        wait_until("weston's socket", listening, 20, interval=0.05)
        self.env["WAYLAND_DISPLAY"] = socket

    def _start_wm(self):
        pass  # weston places and manages the windows itself

    def keep_artifacts(self):
        try:
            os.makedirs(self.artifact_dir, exist_ok=True)
            for log in ("game.log", "weston.log"):
                path = os.path.join(self.tmp, log)
                if os.path.exists(path):
                    shutil.copy(path, os.path.join(self.artifact_dir, log))
            print(f"  artifacts kept in {self.artifact_dir}")
        except Exception as e:
            print(f"  could not keep artifacts: {e}")

    # --- windows and boxes, through the accessibility bus only -----------------

    def wait_frame(self, title, timeout=15):
        """The shown top-level window title (a frame, not a box)."""
        def shown():
            self.assert_alive()
            return self.find_top(title)
        return wait_until(f"window {title!r}", shown, timeout)

    def wait_no_frame(self, title, timeout=10):
        wait_until(f"window {title!r} to go", lambda: self.find_top(title) is None, timeout)

    def expect_box(self, title, text=None, pattern=None, timeout=10):
        # No screen to read the icon from.
        return self.matching_box(title, text, pattern, timeout)

    def press_ok(self, box, timeout=10):
        """OK through its Press action; waits until that box is gone (the next one may look the same)."""
        def box_paths():
            return {w.path for role, _, w in self.top_levels() if role in (Role.DIALOG, Role.ALERT)}
        before = box_paths()
        self.do_action(box.ok)
        wait_until(f"box {box.text[:40]!r} to go",
                   lambda: not self.game_running() or not before & box_paths(), timeout)
