"""End-to-end scenarios of Болтокрут (`boltwhirl`): menu, help, a whole game to the win, МЕНЮ and a carried-over pick, Выход."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later

import re
import signal
import time

from harness import check, holds, wait_until

ADDRESS = "www.zorvane.net"
MENU = f"Болтокрут - игра от {ADDRESS}"
GAME = "Комп - игра от Zorvane!"

MENU_BUTTONS = {"Новая Игра!!!": (8, 8, 113, 25), "Помощь": (144, 8, 113, 25), "Выход": (280, 8, 113, 25)}
MENU_BUTTON = (288, 440, 89, 33)  # МЕНЮ on the game window
BOLTS = {1: (8, 16), 5: (360, 16), 13: (8, 408), 14: (360, 408), 8: (8, 232), 12: (360, 232), 4: (216, 32),
         7: (328, 120), 6: (216, 128), 2: (32, 24), 3: (120, 24), 10: (120, 216), 9: (32, 224), 11: (152, 240)}
BAR = (8, 440, 217, 33)
BAR_INNER = 215

INSTRUCTION = "Крути болты! Как - сказано в кнопке помощь в меню! Раз, два, три - ЖМИ!!!!..."
HELP1 = ("О, господи, у меня уже не хватает сил. Помогите кто-нибудь этому чайнику разобрать комп! Например, ты. "
         "Сможешь? Да тут ничё сложного: кликаешь курсором по болту, а потом крутишь колесо мыши вниз, и всё! "
         "Только надо всё быстро сделать!")
HELP2 = r"Производство " + re.escape(ADDRESS) + r"\. Программист и художник: [^;]+; Идея: .+\."
WIN = r"Поздравляем! Вы выйграли! Вы выкрутили все болты за (-?\d+) секунд!!!"
THANKS = (f"Спасибо, что скачали нашу игру. Заходите ещё на {ADDRESS} - там всегда что-нибудь новое! "
          "И помните: Бодрозвон!")
FAREWELL = (f"Что, уже уходишь? Тогда посети наш сайт {ADDRESS}, где окалачиваются много наших игр. "
            "И помните: Бодрозвон!")


def _grey(p):
    return 80 <= min(p) and max(p) <= 125 and max(p) - min(p) < 20


class Game:
    """Both windows of Болтокрут as the player sees and drives them."""

    def __init__(self, session, binary):
        self.s = session
        session.start_game(binary, "/")
        self.menu = session.wait_window(MENU)
        self.game = None

    def press_menu(self, caption):
        x, y, w, h = MENU_BUTTONS[caption]
        self.s.click_in(self.menu, x + w // 2, y + h // 2)

    def new_game(self):
        """Новая Игра!!!: the menu goes, the game window comes with the instruction box (the clock at 0), OK."""
        s = self.s
        self.press_menu("Новая Игра!!!")
        self.game = s.wait_window(GAME)
        self.origin = self.game.client_origin()
        box = s.expect_box("Information", "information", INSTRUCTION)
        check(not s.windows(MENU), "the menu is still shown under the instruction box")
        check(s.label(GAME) == "0", f"seconds under the instruction box {s.label(GAME)!r}")
        check(holds(lambda: s.label(GAME) == "0", 1.2), "the clock ran while the instruction box was open")
        self.clock_started = time.monotonic()  # no later than the clock itself
        s.press_ok(box)
        s.wait_active(GAME)

    def assert_clean_start(self):
        """All bolts shown and the bar empty (polled briefly: a box may just have uncovered them); the clock
        was seen at 0 under the instruction box."""
        self.wait_state(gone=set(), bar=0, what="a clean game window")

    def click_bolt(self, n):
        x, y = BOLTS[n]
        self.s.click_in(self.game, x + 7, y + 7)

    def press_menu_button(self):
        x, y, w, h = MENU_BUTTON
        self.s.click_in(self.game, x + w // 2, y + h // 2)

    def bolt_visible(self, n, shot):
        """True for a bolt (grey disc, black rim, white corners), False for none of that, None when unclear."""
        ox, oy = self.origin
        x, y = BOLTS[n]
        px = list(shot.region(ox + x, oy + y, 15, 15))
        grey = sum(1 for p in px if _grey(p))
        dark = sum(1 for p in px if max(p) < 50)
        corners = sum(1 for dx, dy in ((0, 0), (14, 0), (0, 14), (14, 14))
                      if min(shot.pixel(ox + x + dx, oy + y + dy)) > 200)
        if grey >= 40 and dark >= 30 and corners == 4:
            return True
        return False if grey < 20 else None

    def bar(self, shot):
        """The bar's value read off its pixels (black frame, aqua fill from the left, white rest), or None."""
        ox, oy = self.origin
        x, y, w, h = BAR
        row = oy + y + h // 2
        if max(shot.pixel(ox + x, row)) >= 60 or max(shot.pixel(ox + x + w - 1, row)) >= 60:
            return None
        fill = 0
        for i in range(BAR_INNER):
            r, g, b = shot.pixel(ox + x + 1 + i, row)
            if r < 80 and g > 200 and b > 200:
                fill += 1
            elif min(r, g, b) > 200:
                break
            else:
                return None
        value = round(fill * 100 / BAR_INNER / 5) * 5
        return value if abs(fill - value * BAR_INNER / 100) <= 2 else None

    def state(self):
        """(set of hidden bolts or None when unclear, bar value or None) from one screenshot."""
        shot = self.s.screenshot(*self.origin, 383, 477)
        seen = {n: self.bolt_visible(n, shot) for n in BOLTS}
        hidden = None if None in seen.values() else {n for n, v in seen.items() if not v}
        return hidden, self.bar(shot)

    def wait_state(self, gone=None, bar=None, what=None, timeout=3):
        """Waits until the hidden bolts are exactly gone and/or the bar shows bar."""
        last = [None]

        def probe():
            last[0] = self.state()
            hidden, value = last[0]
            return (gone is None or hidden == set(gone)) and (bar is None or value == bar)
        try:
            wait_until(what or f"bolts {sorted(gone or [])} gone, bar {bar}", probe, timeout)
        except AssertionError as e:
            hidden, value = last[0] or (None, None)
            raise AssertionError(f"{e}; last seen: gone {sorted(hidden) if hidden is not None else 'unclear'}, "
                                 f"bar {value}") from None

    def wait_bar(self, value, timeout=3):
        self.wait_state(bar=value, what=f"the bar at {value}", timeout=timeout)

    def unscrew(self, group, gone_before, last=False):
        """Gathers bolts (click, one notch, click, ...), fills the bar with 19 notches; the next tick hides them."""
        s = self.s
        for i, n in enumerate(group):
            self.click_bolt(n)
            self.wait_bar(5)
            if i < len(group) - 1:
                s.wheel(down=True, notches=1)
                self.wait_bar(10)
        s.wheel(down=True, notches=18)
        self.wait_bar(95)
        s.wheel(down=True, notches=1)
        if not last:  # the win box would cover some bolts; it shows the win itself
            self.wait_state(gone=set(gone_before) | set(group), bar=0)


def menuHelpExit(s, binary):
    """Start on the menu; Помощь shows two boxes in order; Выход shows one farewell box and the program ends."""
    g = Game(s, binary)
    cx, cy, cw, ch, ox, oy = g.menu.geometry()
    check((ox, oy) == (300, 184), f"menu's outer top-left at {(ox, oy)}, expected (300, 184)")
    check((cw, ch) == (401, 44), f"menu's client area {cw}x{ch}, expected 401x44")
    check(g.menu.wm_class() == ("boltwhirl", "net.zorvane.boltwhirl"), f"WM_CLASS {g.menu.wm_class()}")
    check(s.buttons(MENU) == {c: True for c in MENU_BUTTONS}, f"menu buttons {s.buttons(MENU)}")
    check(not s.windows(GAME), "the game window is shown at start")

    g.press_menu("Помощь")
    s.press_ok(s.expect_box("Information", "information", HELP1))
    s.press_ok(s.expect_box("Information", "information", pattern=HELP2))
    check(holds(lambda: not s.boxes(), 0.5), f"a box after the help: {s.boxes()!r}")
    check(s.windows(MENU) and not s.windows(GAME), "after help the menu should be shown alone")
    s.wait_active(MENU)

    g.press_menu("Выход")
    s.press_ok(s.expect_box("Warning", "warning", FAREWELL))
    s.wait_exit_without_box()  # no second farewell


def fullGame(s, binary):
    """A whole game: a locked pick, two groups of bolts, the two win boxes, the menu, then a clean second game."""
    g = Game(s, binary)
    g.new_game()
    cx, cy, cw, ch, ox, oy = g.game.geometry()
    check((ox, oy) == (339, 157), f"game window's outer top-left at {(ox, oy)}, expected (339, 157)")
    check((cw, ch) == (383, 477), f"game window's client area {cw}x{ch}, expected 383x477")
    g.assert_clean_start()

    # While a pick waits for the wheel, a click on another bolt is ignored: bolt 2 stays.
    g.click_bolt(1)
    g.wait_bar(5)
    g.click_bolt(2)
    s.wheel(down=True, notches=1)
    g.wait_bar(10)
    s.wheel(down=False, notches=2)  # turning away from the player does nothing
    check(holds(lambda: g.state()[1] == 10, 0.4), f"wheel-up moved the bar to {g.state()[1]}")
    g.unscrew([5, 13, 14], gone_before=[1])
    check(s.game_running() and not s.boxes(), "a box opened with bolts left")

    rest = [n for n in BOLTS if n not in (1, 5, 13, 14)]
    g.unscrew(rest, gone_before=[1, 5, 13, 14], last=True)
    first = s.expect_box("Information", "information", pattern=WIN, timeout=3)
    elapsed = time.monotonic() - g.clock_started
    seconds = re.fullmatch(WIN, first.text).group(1)
    check(s.label(GAME) == seconds, f"win box says {seconds} s, the label shows {s.label(GAME)!r}")
    check(elapsed - 3 <= int(seconds) <= elapsed + 1, f"win box says {seconds} s after {elapsed:.1f} s of play")
    check(holds(lambda: s.label(GAME) == seconds, 1.2), "the clock ran on behind the win box")
    check(s.windows(GAME) and not s.windows(MENU), "the game window should stay behind the win box")
    check(g.state()[1] == 0, "the bar is not empty after the last bolts vanished")
    s.press_ok(first)
    second = s.expect_box("Information", "information", THANKS, timeout=3)
    check(not s.windows(MENU), "the menu came back before the second win box was closed")
    s.press_ok(second)
    s.wait_window(MENU)
    s.wait_no_window(GAME)
    check(holds(lambda: not s.boxes(), 0.5), f"a box after the win: {s.boxes()!r}")

    g.new_game()
    g.assert_clean_start()
    g.press_menu_button()
    s.wait_window(MENU)
    s.wait_no_window(GAME)


def menuCarryOver(s, binary):
    """МЕНЮ mid-game resets the window; a pick left pending locks the first click of the next game."""
    g = Game(s, binary)
    g.new_game()
    g.assert_clean_start()
    wait_until("the clock to pass 0", lambda: s.label(GAME) not in ("0", ""), 3)
    g.click_bolt(3)
    g.wait_bar(5)
    g.press_menu_button()
    s.wait_window(MENU)
    s.wait_no_window(GAME)
    check(holds(lambda: not s.boxes(), 0.5), f"МЕНЮ opened a box: {s.boxes()!r}")

    g.new_game()
    g.assert_clean_start()
    # The pick of the last game is still pending: this click is ignored.
    g.click_bolt(12)
    check(holds(lambda: g.state()[1] == 0, 0.6), "the first click of the new game was not ignored")
    s.wheel(down=True, notches=1)
    g.wait_bar(5)
    s.wheel(down=True, notches=18)
    g.wait_bar(95)
    s.wheel(down=True, notches=1)
    # Only the bolt picked in the last game vanishes.
    g.wait_state(gone={3}, bar=0)
    check(holds(lambda: not s.boxes(), 0.3), f"a box opened with bolts left: {s.boxes()!r}")
    g.press_menu_button()
    s.wait_window(MENU)


def gameWindowClose(s, binary):
    """The game window stands in for the hidden menu: it keeps the program's taskbar entry, an Alt+wheel notch
    raises its bar, and Alt+F4 or a taskbar's close on it says farewell once and ends the program."""
    for how in ("Alt+F4", "taskbar"):
        g = Game(s, binary)
        check("_NET_WM_STATE_SKIP_TASKBAR" not in s.net_wm_state(g.menu), "the menu asks for no taskbar entry")
        g.new_game()
        check("_NET_WM_STATE_SKIP_TASKBAR" not in s.net_wm_state(g.game),
              "the game window, shown alone, asks for no taskbar entry")
        if how == "Alt+F4":
            g.click_bolt(1)
            g.wait_bar(5)
            s.run(["xdotool", "keydown", "alt"])
            try:
                s.wheel(down=True, notches=1)
            finally:
                s.run(["xdotool", "keyup", "alt"])
            g.wait_bar(10)
            s.key("alt+F4")
        else:
            s.close_request(g.game)
        s.press_ok(s.expect_box("Warning", "warning", FAREWELL))
        s.wait_exit_without_box()  # once: no second farewell, and no return to the menu


def signals(s, binary):
    """SIGTERM, SIGINT and SIGHUP each end the program within a second: during a game, and with the instruction
    box open. No box opens on the way out."""
    for sig, when in ((signal.SIGTERM, "playing"), (signal.SIGINT, "instruction box"), (signal.SIGHUP, "playing")):
        g = Game(s, binary)
        if when == "playing":
            g.new_game()
            wait_until("the clock to pass 0", lambda: s.label(GAME) not in ("0", ""), 3)
        else:
            g.press_menu("Новая Игра!!!")
            s.expect_box("Information", "information", INSTRUCTION)
        s.end_by_signal(sig, when)


SCENARIOS = {f.__name__: f for f in (menuHelpExit, fullGame, menuCarryOver, gameWindowClose, signals)}
