"""End-to-end scenarios of both games running natively on Wayland (headless weston), driven through AT-SPI actions."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later

import os
import signal

import test_boltwhirl as bw
import test_mouse as mo
from harness import Role, check, holds, wait_until
from wayland import WaylandSession, weston_missing

SESSION = WaylandSession
SKIPPED = weston_missing  # run.py skips the suite when this names a reason

LIT = "выделена"
ARROW_NAMES = ["Стрелка вверх", "Стрелка влево", "Стрелка вниз", "Стрелка вправо"]


def button(s, title, caption):
    w = s.wait_frame(title)
    b = s.find(w, Role.PUSH_BUTTON, caption)
    check(b is not None, f"no button {caption!r} in {title!r}")
    return b


def enabled(s, title):
    return s.buttons(title)


def mouse(s, binary):
    """Arrowlark starts; СТАРТ starts a round and the score label changes at a tick while an arrow is announced lit;
    ПОМОЩЬ shows both boxes; SIGTERM ends the program within a second, with no box."""
    s.start_game(binary, os.path.dirname(binary))
    s.wait_frame(mo.TITLE)
    check(s.label(mo.TITLE) == "", f"score at start {s.label(mo.TITLE)!r}")
    check(enabled(s, mo.TITLE) == {"СТАРТ": True, "СТОП": False, "ПОМОЩЬ": True, "СЛОЖНОСТЬ": True},
          f"buttons at start: {enabled(s, mo.TITLE)}")

    announced = s.listen("object:property-change:accessible-description")
    s.do_action(button(s, mo.TITLE, "СТАРТ"))
    wait_until("the score label to change at the first tick", lambda: s.label(mo.TITLE) == "0", 3)
    wait_until("the round's buttons", lambda: enabled(s, mo.TITLE)["СТОП"] and not enabled(s, mo.TITLE)["СТАРТ"], 3)

    def lit_announcements():
        s.pump()
        return [n for n, d in announced if d == LIT]
    wait_until("two ticks announcing a lit arrow", lambda: len(lit_announcements()) >= 2, 3)
    check(set(lit_announcements()) <= set(ARROW_NAMES), f"lit announcements from {set(lit_announcements())!r}")
    w = s.find_top(mo.TITLE)
    lit = [c.name for c in s.descendants(w) if c.name in ARROW_NAMES and c.description == LIT]
    check(len(lit) == 1, f"the tree names {lit!r} lit")
    s.do_action(button(s, mo.TITLE, "СТОП"))
    wait_until("the round to stop", lambda: enabled(s, mo.TITLE)["СТАРТ"], 3)

    s.do_action(button(s, mo.TITLE, "ПОМОЩЬ"))
    s.press_ok(s.expect_box("Information", mo.HELP1))
    s.press_ok(s.expect_box("Information", pattern=mo.HELP2))
    check(holds(lambda: not s.boxes(), 0.5), f"a box opened after the second help box: {s.boxes()!r}")

    # The system's request to end ends the program at once, with no box.
    s.end_by_signal(signal.SIGTERM, "after the help")


def boltwhirl(s, binary):
    """The menu opens a game; a bolt picked through its Press action raises the bar to 5; МЕНЮ returns to the menu;
    Выход ends the program after the farewell."""
    s.start_game(binary, "/")
    s.wait_frame(bw.MENU)
    check(s.find_top(bw.GAME) is None, "the game window is shown at start")
    s.do_action(button(s, bw.MENU, "Новая Игра!!!"))
    s.wait_frame(bw.GAME)
    s.press_ok(s.expect_box("Information", bw.INSTRUCTION))
    check(s.find_top(bw.MENU) is None, "the menu is still shown with the game")

    game = s.wait_frame(bw.GAME)
    s.do_action(s.find(game, Role.PUSH_BUTTON, "Болт 7"))
    wait_until("the bar to read 5",
               lambda: s.find(s.find_top(bw.GAME), Role.PROGRESS_BAR, "Прогресс").queryValue().currentValue == 5, 3)
    wait_until("the clock to run", lambda: int(s.label(bw.GAME)) >= 1, 3)

    s.do_action(button(s, bw.GAME, "МЕНЮ"))
    s.wait_frame(bw.MENU)
    s.wait_no_frame(bw.GAME)

    s.do_action(button(s, bw.MENU, "Выход"))
    s.press_ok(s.expect_box("Warning", bw.FAREWELL))
    s.wait_exit_without_box()


SCENARIOS = {"mouse": mouse, "boltwhirl": boltwhirl}
