"""The Windows build under Wine: each game unzipped from its zip and played on Xvfb with real input, with screenshots."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Run: python3 tests/e2e/run.py wine [mouse|boltwhirl] --bin build/windows --artifacts DIR
# --bin names the folder that holds the zips (scripts/windows writes them). Wine has no accessibility
# bus, so boxes are told by their window titles and answered with Enter (OK is their default button),
# and the score by its pixels. The screenshots go to DIR/wine/.

import glob
import hashlib
import os
import shutil
import subprocess
import time
import zipfile

import test_boltwhirl as bolt
import test_mouse as mouse
from harness import Session, check, holds, wait_until


def SKIPPED():
    if not shutil.which("wine"):
        return "wine is not installed (scripts/setup --windows)"
    return None


class WineSession(Session):
    """The harness's X session; the game is a Windows program run by Wine in a prefix kept beside the artifacts."""

    def __init__(self, name, artifacts):
        super().__init__(name, artifacts)
        self.shots = os.path.join(artifacts, "wine")
        self.prefix = os.path.abspath(os.path.join(artifacts, "wineprefix"))  # Wine takes no relative one

    def start_game(self, binary, cwd, wrapper=()):
        env = dict(self.env, WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        if not os.path.exists(os.path.join(self.prefix, ".ready")):
            os.makedirs(os.path.dirname(self.prefix), exist_ok=True)  # Wine makes the prefix, not its parent
            r = subprocess.run(["wineboot", "-i"], env=env, capture_output=True, timeout=120)
            check(r.returncode == 0, f"wineboot could not make the prefix {self.prefix}: "
                                     f"{r.stderr.decode(errors='replace')[-400:]}")
            open(os.path.join(self.prefix, ".ready"), "w").close()
        log = open(os.path.join(self.tmp, "game.log"), "wb")
        p = subprocess.Popen(["wine", binary], cwd=cwd, env=env, stdout=log, stderr=subprocess.STDOUT,
                             stdin=subprocess.DEVNULL, start_new_session=True)
        self.procs.append(("game", p))
        self.game = p
        return p

    def _teardown(self):
        # Wine's own processes (the server, the desktop) belong to the prefix, not to the game's process.
        if self.env is not None and os.path.isdir(self.prefix):
            env = dict(self.env, WINEPREFIX=self.prefix)
            subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=30)
            subprocess.run(["wineserver", "-w"], env=env, capture_output=True, timeout=30)
        super()._teardown()

    def shot(self, name):
        os.makedirs(self.shots, exist_ok=True)
        path = os.path.join(self.shots, f"{name}.png")
        self.save_screen(path)
        print(f"  screenshot {path}")

    def box(self, title, timeout=15):
        """Waits for one box titled title (its window), and returns it."""
        return wait_until(f"a box titled {title!r}", lambda: (self.windows(title) or [None])[0], timeout)

    def answer(self, title):
        """Enter on the box: its OK. Waits until that box is gone."""
        win = self.box(title)
        wait_until(f"box {title!r} to be active", lambda: self.active_window_name() == title, 5)
        self.key("Return")
        wait_until(f"box {title!r} to go", lambda: not self.game_running() or
                   win.wid not in {w.wid for w in self.windows(title)}, 5)

    def wait_exit(self, timeout=15):
        status = self.wait_process_exit(timeout)
        check(status == 0, f"the game ended with status {status}")


def unzipped(s, binary, game, exe):
    zips = glob.glob(os.path.join(binary, f"{game}-*-win64.zip"))
    check(len(zips) == 1, f"one {game} zip in {binary}, found {zips}")
    with zipfile.ZipFile(zips[0]) as z:
        z.extractall(s.tmp)
        top = z.namelist()[0].split("/")[0]
    folder = os.path.join(s.tmp, top)
    check(os.path.isfile(os.path.join(folder, exe)), f"{exe} missing from {zips[0]}")
    return folder


class Arrowlark(mouse.Game):
    def __init__(self, session, folder):
        super().__init__(session, "mouse.exe", cwd=folder)

    def score_pixels(self):
        """A digest of the score label's pixels: the score is read by its look."""
        ox, oy = self.origin
        x, y, w, h = 296, 8, 97, 37
        shot = self.s.screenshot(ox + x, oy + y, w, h)
        return hashlib.sha1(bytes(v for p in shot.region(ox + x, oy + y, w, h) for v in p)).hexdigest()


def arrowlark(s, binary):
    """Help, difficulty, a round with scoring, the farewell on close."""
    folder = unzipped(s, binary, "arrowlark", "mouse.exe")
    started = time.monotonic()
    g = Arrowlark(s, folder)
    print(f"  main window after {time.monotonic() - started:.1f} s")
    s.shot("arrowlark-start")

    g.press("ПОМОЩЬ")
    s.box("Information")
    s.shot("arrowlark-help")
    s.answer("Information")
    s.answer("Information")  # the second help box
    check(holds(lambda: not s.windows("Information"), 0.5), "a third box after the help")

    g.press("СЛОЖНОСТЬ")
    s.wait_window(mouse.DIFFICULTY_TITLE)
    s.wait_active(mouse.DIFFICULTY_TITLE)
    s.shot("arrowlark-difficulty")
    s.key("Return")  # OK
    s.wait_no_window(mouse.DIFFICULTY_TITLE)
    s.wait_active(mouse.TITLE)

    # A round at the starting pace: every lit arrow answered with its key; the score label changes.
    g.press("СТАРТ")
    seen = set()
    for _ in range(3):
        d = g.wait_lit(timeout=5)
        before = g.score_pixels()
        s.key(mouse.ARROWS[d][1])
        wait_until("the score to change after a right key", lambda: g.score_pixels() != before, 5)
        seen.add(g.score_pixels())
    check(len(seen) == 3, "three right keys should show three different scores")
    s.shot("arrowlark-round")
    g.press("СТОП")

    s.key("alt+F4")
    s.box("Warning")
    s.shot("arrowlark-farewell")
    s.answer("Warning")
    s.wait_exit()


class Boltwhirl(bolt.Game):
    def __init__(self, session, folder):
        self.s = session
        session.start_game("boltwhirl.exe", folder)
        self.menu = session.wait_window(bolt.MENU)
        self.game = None


def boltwhirl(s, binary):
    """Help, a new game, one bolt unscrewed, back to the menu, the farewell on Выход."""
    folder = unzipped(s, binary, "boltwhirl", "boltwhirl.exe")
    started = time.monotonic()
    g = Boltwhirl(s, folder)
    print(f"  menu after {time.monotonic() - started:.1f} s")
    s.wait_active(bolt.MENU)
    s.shot("boltwhirl-menu")

    g.press_menu("Помощь")
    s.answer("Information")
    s.answer("Information")
    s.wait_active(bolt.MENU)

    g.press_menu("Новая Игра!!!")
    g.game = s.wait_window(bolt.GAME)
    g.origin = g.game.client_origin()
    s.box("Information")
    s.shot("boltwhirl-instruction")
    s.answer("Information")
    s.wait_active(bolt.GAME)
    g.assert_clean_start()
    g.unscrew([1], gone_before=[])
    s.shot("boltwhirl-unscrewed")

    g.press_menu_button()
    s.wait_window(bolt.MENU)
    g.press_menu("Выход")
    s.box("Warning")
    s.shot("boltwhirl-farewell")
    s.answer("Warning")
    s.wait_exit()


def sessionEnd(s, binary):
    """A log-off (wineboot --end-session sends WM_QUERYENDSESSION and WM_ENDSESSION): the farewell, then the end."""
    folder = unzipped(s, binary, "arrowlark", "mouse.exe")
    Arrowlark(s, folder)
    env = dict(s.env, WINEPREFIX=s.prefix, WINEDEBUG="-all")
    ending = subprocess.Popen(["wineboot", "--end-session"], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, start_new_session=True)
    s.procs.append(("wineboot", ending))
    box = s.box("Warning")
    s.shot("arrowlark-session-end")
    # Wine's own "not responding" window may open over the box while it waits: the box's OK is clicked,
    # at the middle of its bottom row.
    x, y, w, h, _, _ = box.geometry()
    s.click(x + w // 2, y + h - 22)
    s.wait_exit()
    check(ending.wait(timeout=15) == 0, "wineboot --end-session did not finish cleanly")


SESSION = WineSession
SCENARIOS = {"arrowlark": arrowlark, "boltwhirl": boltwhirl, "sessionEnd": sessionEnd}
