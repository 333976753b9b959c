"""End-to-end scenarios of Arrowlark (`mouse`): start, rounds, scoring, difficulty, help, farewell, a missing arrow file."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later

import os
import re
import shutil
import signal
import tempfile
import time

from harness import POLL, SCREEN_H, SCREEN_W, Role, check, holds, wait_until

TITLE = "Arrowlark - Game By www.zorvane.net"
ADDRESS = "www.zorvane.net"
DIFFICULTY_TITLE = "Сложность"

# Client-area rectangles of the flat buttons.
BUTTONS = {
    "СТАРТ": (8, 296, 97, 41),
    "СТОП": (8, 344, 97, 41),
    "ПОМОЩЬ": (272, 336, 121, 41),
    "СЛОЖНОСТЬ": (8, 8, 161, 49),
}
# Per direction 0..3: box name, key, and where its picture is drawn (from the box's top-left).
ARROWS = [
    ("up", "Up", (184, 8, 43, 73)),
    ("left", "Left", (40, 168, 73, 43)),
    ("down", "Down", (184, 296, 43, 73)),
    ("righ", "Right", (296, 160, 73, 43)),
]
ARROW_FILES = [f"str_{n}{k}.jpg" for n, _, _ in ARROWS for k in "12"]
# Lit arrow files average about 149 in luminance, plain ones about 68.
LIT_ABOVE, PLAIN_BELOW = 115, 100

WIN_PREFIX = "Поздравляем! Вы выйграли! Вы набрали не просто 100, а "
HELP1 = ("Добро пожаловать на работу компьютерной мыши!Когда пользователь ведёт мышь в одну сторон(это показывается "
         "выделенной стрелкой),нажимай на клавишу со стрелкой,которая совпадает с этим направлением.Попадёшь - 5 "
         "очков,нет -  -2 очка.Цель - достичь 100 очков.")
HELP2 = (r"Игра производства " + re.escape(ADDRESS) +
         r"\. Программист и художник\(читай - фотограф\): [^;]+; Идея: .+\.")
FAREWELL = (f"Как, уже уходите? Надеюсь, для того, чтоб зайти на сайт {ADDRESS} и скачать ещё что-нибудь. "
            "И помните: Бодрозвон!")


class Game:
    """The Arrowlark main window as the player sees and drives it."""

    def __init__(self, session, binary, cwd=None, wrapper=()):
        self.s = session
        self.cwd = cwd or os.path.dirname(binary)
        session.start_game(binary, self.cwd, wrapper)
        self.win = session.wait_window(TITLE)
        session.wait_active(TITLE)
        self.origin = self.win.client_origin()  # nothing moves the window

    def press(self, caption):
        x, y, w, h = BUTTONS[caption]
        self.s.click_in(self.win, x + w // 2, y + h // 2)

    def key(self, name):
        self.s.key(name)

    def score_text(self):
        return self.s.label(TITLE)

    def lums(self):
        ox, oy = self.origin
        shot = self.s.screenshot(ox, oy, 404, 394)
        return [shot.mean_luminance(ox + x, oy + y, w, h) for _, _, (x, y, w, h) in ARROWS]

    def lit(self):
        """Direction of the one highlighted arrow on screen, or None when the screen shows no clear one."""
        lums = self.lums()
        bright = [d for d, v in enumerate(lums) if v > LIT_ABOVE]
        plain = [d for d, v in enumerate(lums) if v < PLAIN_BELOW]
        return bright[0] if len(bright) == 1 and len(plain) == 3 else None

    def wait_lit(self, timeout=3):
        """The lit direction, once two grabs a moment apart agree (a tick's repaint may still be under way)."""
        def probe():
            first = self.lit()
            if first is None:
                return None
            time.sleep(POLL)
            return (first,) if self.lit() == first else None
        return wait_until("one highlighted arrow on screen", probe, timeout)[0]

    def wait_score(self, previous, timeout):
        """Waits for the next tick to write a score different from previous; returns it as text."""
        return wait_until(f"the score label to change from {previous!r}",
                          lambda: (lambda t: t if t != previous else None)(self.score_text()), timeout)

    def buttons_enabled(self):
        return self.s.buttons(TITLE)

    def set_difficulty(self, position):
        """СЛОЖНОСТЬ, slider to position (0..4 = 2000, 1500, 1000, 500, 100 ms) with the keyboard, OK with the
        mouse; back in the main window. Returns the position the slider stood at when the window opened."""
        s = self.s
        self.press("СЛОЖНОСТЬ")
        s.wait_window(DIFFICULTY_TITLE)
        s.wait_active(DIFFICULTY_TITLE)
        slider = wait_until("the difficulty slider", lambda: self._control(Role.SLIDER), 5)
        found = int(slider.queryValue().currentValue)
        if not slider.getState().contains(s.atspi.STATE_FOCUSED):
            s.key("Tab")
            wait_until("the slider to take the focus",
                       lambda: self._control(Role.SLIDER).getState().contains(s.atspi.STATE_FOCUSED), 5)
        s.key("Home")
        for _ in range(position):
            s.key("Right")
        wait_until(f"the slider at position {position}",
                   lambda: int(self._control(Role.SLIDER).queryValue().currentValue) == position, 5)
        ok = self._control(Role.PUSH_BUTTON, "OK")
        s.click(*s.button_center(ok))
        s.wait_no_window(DIFFICULTY_TITLE)
        s.wait_active(TITLE)
        return found

    def _control(self, role, name=None):
        w = self.s.find_top(DIFFICULTY_TITLE)
        if w is None:
            return None
        for c in self.s.descendants(w):
            if c.getRole() == role and (name is None or c.name == name):
                return c
        return None

    def close_with_farewell(self):
        """Alt+F4: exactly one farewell box, then the process ends."""
        s = self.s
        s.key("alt+F4")
        s.press_ok(s.expect_box("Warning", "warning", FAREWELL))
        s.wait_exit_without_box()


def play_tick(game, previous, timeout):
    """Waits for the next tick (the score label changes) and returns (score text, lit direction)."""
    text = game.wait_score(previous, timeout)
    return text, game.wait_lit()


# ---------------------------------------------------------------------------------------------------------------


def startHelpClose(s, binary):
    """Start: window, buttons, empty score, built-in arrows; the two help boxes in order; the farewell on close."""
    g = Game(s, binary)
    cx, cy, cw, ch, ox, oy = g.win.geometry()
    check((ox, oy) == (387, 235), f"main window's outer top-left at {(ox, oy)}, expected (387, 235)")
    check((cw, ch) == (404, 394), f"main window's client area {cw}x{ch}, expected 404x394")
    check(g.win.wm_class() == ("mouse", "net.zorvane.arrowlark"), f"WM_CLASS {g.win.wm_class()}")
    check(g.buttons_enabled() == {"СТАРТ": True, "СТОП": False, "ПОМОЩЬ": True, "СЛОЖНОСТЬ": True},
          f"buttons at start: {g.buttons_enabled()}")
    check(g.score_text() == "", f"score label at start {g.score_text()!r}, expected empty")
    lums = g.lums()
    check(max(lums) - min(lums) < 10 and g.lit() is None, f"built-in arrows should look alike, luminance {lums}")

    g.press("ПОМОЩЬ")
    first = s.expect_box("Information", "information", HELP1)
    # Centred by its frame (the window manager's title bar included), within 2 pixels.
    def centred():
        fx, fy, fw, fh = s.windows("Information")[0].outer()
        return abs(fx + fw / 2 - SCREEN_W / 2) <= 2 and abs(fy + fh / 2 - SCREEN_H / 2) <= 2
    try:
        wait_until("the help box's frame centred on the screen", centred, 2)
    except AssertionError:
        raise AssertionError(f"help box's frame at {s.windows('Information')[0].outer()}, not centred") from None
    s.press_ok(first)
    s.press_ok(s.expect_box("Information", "information", pattern=HELP2))
    check(holds(lambda: not s.boxes(), 0.5), f"a box opened after the second help box: {s.boxes()!r}")
    s.wait_active(TITLE)
    g.close_with_farewell()


def scoring(s, binary):
    """At 2000 ms: points before a round, hits, misses, held keys, СТОП keeping the label, a negative score."""
    g = Game(s, binary)
    g.set_difficulty(0)
    # Before the first tick of the program the direction is up: Up hits, Down misses.
    g.key("Up")
    g.key("Down")
    g.press("СТАРТ")
    wait_until("СТОП to be enabled", lambda: g.buttons_enabled().get("СТОП"), 5)
    text, d = play_tick(g, "", 6)
    check(text == "3", f"first tick shows {text!r}, expected 3 (Up +5, Down -2 before the round)")
    score = 3
    for hit in (True, False, True, True, False):
        key = ARROWS[d if hit else (d + 1) % 4][1]
        g.key(key)
        score += 5 if hit else -2
        text, d = play_tick(g, text, 6)
        check(text == str(score), f"after a {'hit' if hit else 'miss'} ({key}) the label shows {text!r}, "
                                  f"expected {score}")
    # A held key is scored again at every auto-repeat: +5 each on the lit arrow, -2 each on another.
    for hit in (True, False):
        g.s.key_hold(ARROWS[d if hit else (d + 3) % 4][1], 1.0)
        text, d = play_tick(g, text, 6)
        delta, step = int(text) - score, 5 if hit else -2
        check(delta % step == 0 and delta // step >= 2,
              f"holding {'the lit' if hit else 'another'} arrow changed the score by {delta}, expected "
              f"several times {step}")
        print(f"  held {'lit' if hit else 'other'} arrow 1 s: {delta:+d}")
        score = int(text)

    g.press("СТОП")
    wait_until("СТАРТ enabled and СТОП disabled",
               lambda: g.buttons_enabled() == {"СТАРТ": True, "СТОП": False, "ПОМОЩЬ": True, "СЛОЖНОСТЬ": True}, 5)
    # Longer than one interval: no tick may come after СТОП.
    check(holds(lambda: g.score_text() == str(score) and g.lit() == d, 2.6),
          f"after СТОП the label or arrows changed: {g.score_text()!r}, lit {g.lit()}")
    # СТОП set the score to 0; three misses between rounds make it -6.
    miss = ARROWS[(d + 2) % 4][1]
    for _ in range(3):
        g.key(miss)
    g.press("СТАРТ")
    text, d = play_tick(g, text, 6)
    check(text == "-6", f"first tick of the next round shows {text!r}, expected -6")
    g.press("СТОП")
    wait_until("СТОП disabled", lambda: not g.buttons_enabled().get("СТОП"), 5)


def fullRound(s, binary):
    """A whole round at 1000 ms, reading the lit arrow off the screen, to the win box; the score is 0 after it."""
    g = Game(s, binary)
    found = g.set_difficulty(2)  # 1000 ms
    check(found == 2, f"the slider stood at {found} when first shown, expected 2")
    g.press("СТАРТ")
    text, deadline = "", time.monotonic() + 90
    while True:
        check(time.monotonic() < deadline, f"no win within 90 s, score {text!r}")
        before, text = text, g.wait_score(text, 5)
        # One press between two ticks: +5, or -2 when it landed after the next tick (then shown a tick late).
        check(before == "" or int(text) - int(before) in (5, -2), f"the score went from {before} to {text}")
        if int(text) >= 100:
            break  # the win box may cover the arrows now
        g.key(ARROWS[g.wait_lit()][1])
    expected = (f"{WIN_PREFIX}{text} очков! Заходите на {ADDRESS} и качайте другие интересные игры! "
                f"И помните: Бодрозвон!")
    box = s.expect_box("Information", "information", expected, timeout=5)
    check(g.buttons_enabled()["СТАРТ"] and not g.buttons_enabled()["СТОП"], "the round goes on behind the win box")
    s.press_ok(box)
    s.wait_active(TITLE)
    check(g.score_text() == text, f"label after the win {g.score_text()!r}, expected {text}")
    g.press("СТАРТ")
    text, _ = play_tick(g, text, 5)
    check(text == "0", f"first tick after the win shows {text!r}, expected 0")
    g.press("СТОП")


def pace(s, binary):
    """Difficulty at 100 ms: the lit arrow changes many times a second; at 2000 ms ticks come about 2 s apart."""
    g = Game(s, binary)
    g.set_difficulty(4)
    g.press("СТАРТ")
    g.wait_score("", 3)
    changes, samples, last = 0, 0, g.wait_lit()
    end = time.monotonic() + 3
    while time.monotonic() < end:
        d = g.lit()
        samples += 1
        if d is not None and d != last:
            changes, last = changes + 1, d
    print(f"  100 ms: {changes} arrow changes in 3 s ({samples} screenshots)")
    # About 30 ticks, three in four of them changing the arrow; at 2000 ms there would be one or two.
    check(8 <= changes <= 45, f"at 100 ms {changes} arrow changes in 3 s ({samples} screenshots)")

    found = g.set_difficulty(0)
    check(found == 4, f"the slider stood at {found} when shown again, expected 4 where it was left")
    g.key("Up")  # the score leaves 0, so the first tick shows
    g.press("СТАРТ")
    text, d = play_tick(g, g.score_text(), 5)
    stamps = [time.monotonic()]
    for _ in range(3):
        g.key(ARROWS[d][1])  # every press changes the score, so every tick shows
        text, d = play_tick(g, text, 6)
        stamps.append(time.monotonic())
    gaps = [b - a for a, b in zip(stamps, stamps[1:])]
    print(f"  2000 ms: ticks {', '.join('%.2f' % x for x in gaps)} s apart")
    check(all(1.4 <= x <= 3.2 for x in gaps), f"at 2000 ms the ticks came {['%.2f' % x for x in gaps]} s apart")
    g.press("СТОП")


def missingArrow(s, binary):
    """A missing highlighted file: one error box at a time while the round goes on at 100 ms."""
    work = tempfile.mkdtemp(prefix="arrows-")
    try:
        src = os.path.dirname(binary)
        for f in ARROW_FILES:
            shutil.copy(os.path.join(src, f), work)
        os.remove(os.path.join(work, "str_left2.jpg"))
        cwd = os.path.realpath(work)
        g = Game(s, binary, cwd)
        g.set_difficulty(4)
        g.press("СТАРТ")
        expected = f"Cannot open file \"{cwd}/str_left2.jpg\". No such file or directory."
        for round_no in (1, 2):
            box = s.expect_box("Arrowlark", "error", expected)
            check(box.role == Role.ALERT, f"error box {round_no} is a {box.role.value_nick}, not the standard message box")
            # Ticks fall due every 100 ms behind the box: still only this one box.
            check(holds(lambda: len(s.boxes()) == 1 and len(s.windows("Arrowlark")) == 1, 1.5),
                  f"boxes piled up: {s.boxes()!r}")
            s.press_ok(box)
            s.assert_alive()
        # A second box after OK shows the round kept running; so do its buttons.
        check(g.buttons_enabled()["СТОП"], "the round stopped after the error box")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def difficultyWindowGoesWithMain(s, binary):
    """The difficulty window asks for no taskbar entry, is not kept above the main window, and is minimised
    and brought back with the main window, where the player left it."""
    g = Game(s, binary)
    g.press("СЛОЖНОСТЬ")
    sl = s.wait_window(DIFFICULTY_TITLE)
    s.wait_active(DIFFICULTY_TITLE)
    check(sl.outer()[:2] == (445, 184), f"difficulty window's outer top-left at {sl.outer()[:2]}")
    check("_NET_WM_STATE_SKIP_TASKBAR" in s.net_wm_state(sl),
          f"the difficulty window asks for a taskbar entry: {s.net_wm_state(sl)}")
    check("_NET_WM_STATE_SKIP_TASKBAR" not in s.net_wm_state(g.win), "the main window has no taskbar entry")

    # A click into the main window brings it to the front, over the difficulty window.
    check(s.above(sl, g.win), "the difficulty window opened behind the main window")
    s.click_in(g.win, 300, 250)  # the photograph, away from the difficulty window
    s.wait_active(TITLE)
    wait_until("the main window above the difficulty window", lambda: s.above(g.win, sl), 3)
    check(sl.is_viewable(), "the difficulty window went away")

    s.minimize(g.win)
    wait_until("both windows minimised", lambda: not g.win.is_viewable() and not sl.is_viewable(), 3)
    check(holds(lambda: not sl.is_viewable(), 0.5), "the difficulty window came back on its own")
    s.activate(g.win)
    wait_until("both windows back", lambda: g.win.is_viewable() and sl.is_viewable(), 3)
    check(sl.outer()[:2] == (445, 184), f"difficulty window back at {sl.outer()[:2]}, not where it was")
    check("_NET_WM_STATE_SKIP_TASKBAR" in s.net_wm_state(sl), "the difficulty window came back with an entry")
    s.wait_active(TITLE)
    g.close_with_farewell()


def signals(s, binary):
    """SIGTERM, SIGINT and SIGHUP each end a running round within a second: with no box open, with the help box
    open, with the farewell box open. No box opens on the way out. Under nohup a SIGHUP changes nothing and
    SIGTERM still ends the game."""
    for sig, box in ((signal.SIGTERM, None), (signal.SIGINT, "help"), (signal.SIGHUP, "farewell")):
        g = Game(s, binary)
        g.press("СТАРТ")
        g.wait_score("", 3)  # the round ticks
        if box == "help":
            g.press("ПОМОЩЬ")
            s.expect_box("Information", "information", HELP1)
        elif box == "farewell":
            s.key("alt+F4")
            s.expect_box("Warning", "warning", FAREWELL)
        s.end_by_signal(sig, box or 'no box')

    g = Game(s, binary, wrapper=["nohup"])
    g.press("СТАРТ")
    before = g.wait_score("", 3)
    s.signal_game(signal.SIGHUP)  # the terminal closes
    g.key("Up")  # scores +5 or -2, shown at the next tick
    g.wait_score(before, 3)  # still playing
    s.assert_alive()
    s.end_by_signal(signal.SIGTERM, "nohup, after a SIGHUP")


def processes_on(display):
    """Pids of the processes whose environment names this display, with their environments."""
    found = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    env = dict(v.split(b"=", 1) for v in f.read().split(b"\0") if b"=" in v)
            except OSError:
                continue
            if env.get(b"DISPLAY") == display.encode():
                found[int(entry)] = env
    return found


def paintingChoiceStaysInside(s, binary):
    """The game paints without X11 shared memory by its own choice, which no process it causes inherits: started
    without a session bus, the bus daemon D-Bus launches for it lacks QT_XCB_NO_MITSHM, and a player's own value
    of the variable reaches it unchanged."""
    g = Game(s, binary, wrapper=["env", "QT_LOGGING_RULES=qt.qpa.xcb.debug=true"])
    s.end_by_signal(signal.SIGTERM, "painting path checked")
    with open(os.path.join(s.tmp, "game.log"), encoding="utf-8", errors="replace") as f:
        check("Has MIT-SHM" not in f.read(), "the game asked the X server for shared memory")

    for user_value in (None, b"mine"):
        before = set(processes_on(s.env["DISPLAY"]))
        g = Game(s, binary, wrapper=["env", "-u", "DBUS_SESSION_BUS_ADDRESS", "-u", "AT_SPI_BUS_ADDRESS",
                                     *([f"QT_XCB_NO_MITSHM={user_value.decode()}"] if user_value else [])])
        game = s.game.pid

        def launched():
            return {pid: env for pid, env in processes_on(s.env["DISPLAY"]).items()
                    if pid not in before and pid != game and pid != s.dbus_pid}
        try:
            caused = wait_until("the bus daemon D-Bus launches for the game", lambda: {
                pid: env for pid, env in launched().items()
                if os.path.basename(os.readlink(f"/proc/{pid}/exe")) == "dbus-daemon"}, 10)
            for pid, env in launched().items():
                check(env.get(b"QT_XCB_NO_MITSHM") == user_value,
                      f"process {pid} ({os.readlink(f'/proc/{pid}/exe')}) has QT_XCB_NO_MITSHM="
                      f"{env.get(b'QT_XCB_NO_MITSHM')!r}, not {user_value!r}")
            print(f"  {'a player value' if user_value else 'no value'}: {len(caused)} bus daemon(s) checked")
            s.end_by_signal(signal.SIGTERM, "bus daemon checked")
        finally:
            for pid in launched():  # launched for this game: they outlive it
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass


SCENARIOS = {f.__name__: f for f in (startHelpClose, scoring, fullRound, pace, missingArrow,
                                     difficultyWindowGoesWithMain, signals, paintingChoiceStaysInside)}
