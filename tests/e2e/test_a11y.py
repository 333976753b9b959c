"""End-to-end scenarios of both games as a screen reader reads them over AT-SPI: names, roles, values, the lit arrow, a bolt's Press."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later

import test_boltwhirl as bw
import test_mouse as mo
from harness import Role, check, wait_until

LIT = "выделена"
ARROW_NAMES = ["Стрелка вверх", "Стрелка влево", "Стрелка вниз", "Стрелка вправо"]  # by direction 0..3

# The object names in the code: none may reach a screen reader.
OBJECT_NAMES = {"fon", "up", "left", "righ", "down", "imgMouse", "scores", "start", "stop", "about", "Button1",
                "slo", "Label1", "Label2", "Label3", "BitBtn1", "new", "help", "exit", "font", "progress",
                "lbTime", "menu", "fmMain", "sl", "fmMenu", "fmGame"} | {f"bolt{n}" for n in range(1, 15)}

MAIN_TREE = [(Role.IMAGE, n) for n in ("Стрелка вверх", "Стрелка влево", "Стрелка вправо", "Стрелка вниз",
                                    "Нажатая стрелка")] + \
            [(Role.LABEL, "Очки")] + [(Role.PUSH_BUTTON, c) for c in ("СТАРТ", "СТОП", "ПОМОЩЬ", "СЛОЖНОСТЬ")]


def children(s, window):
    return [(c.getRole(), c.name, c) for c in (window.getChildAtIndex(i) for i in range(window.childCount))
            if c is not None]


def show_tree(s, title):
    """Prints the screen reader's view of a window (kept in the test's output) and checks it for object names."""
    w = s.find_top(title)
    check(w is not None, f"window {title!r} is not on the accessibility bus")
    check(w.getRole() == Role.FRAME, f"window {title!r} reads as {w.getRoleName()!r}, not as a frame")
    print(f"  tree of {title!r}:")
    for line in s.dump(w):
        print("   ", line)
    for c in s.descendants(w):
        check(c.name not in OBJECT_NAMES, f"a {c.getRoleName()} of {title!r} reads as its object name {c.name!r}")
    return w


def lit_in_tree(s):
    """Directions whose arrow box the tree says is lit."""
    w = s.find_top(mo.TITLE)
    return [ARROW_NAMES.index(n) for role, n, c in children(s, w) if n in ARROW_NAMES and c.description == LIT]


def mouseScreenReader(s, binary):
    game = mo.Game(s, binary)
    w = show_tree(s, mo.TITLE)
    check([(r, n) for r, n, _ in children(s, w)] == MAIN_TREE,
          f"main window reads {[(r, n) for r, n, _ in children(s, w)]!r}")
    check(lit_in_tree(s) == [], "an arrow reads as lit before any round")
    descriptions = s.listen("object:property-change:accessible-description")
    texts = s.listen("object:text-changed")
    game.press("СТАРТ")

    def announced():
        s.pump()
        return sum(1 for _, d in descriptions if d == LIT)

    # At every tick the lit arrow is announced (the same one again included) and the tree names the arrow
    # drawn lit; a reading counts when no tick fell between its two looks.
    for _ in range(3):
        before = announced()
        wait_until("the lit arrow to be announced at a tick", lambda: announced() > before, 3)

        def agreeing():
            ticks = announced()
            drawn, said = game.wait_lit(), lit_in_tree(s)
            return (drawn, said) if announced() == ticks else None
        drawn, said = wait_until("one reading of screen and tree between two ticks", agreeing, 3)
        check(said == [drawn], f"the tree names {said} lit, the screen shows {drawn}")
    show_tree(s, mo.TITLE)
    sources = {n for n, d in descriptions if d == LIT}
    check(sources and sources <= set(ARROW_NAMES), f"lit announcements came from {sources!r}")
    check(s.label(mo.TITLE) == "0", f"the score reads {s.label(mo.TITLE)!r} with no key pressed")
    check(any(n == "Очки" for n, _ in texts), f"no text-changed event from the score label: {texts[:5]!r}")
    game.press("СТОП")
    # The difficulty window: the slider with its value and both ends as its description.
    game.press("СЛОЖНОСТЬ")
    s.wait_window(mo.DIFFICULTY_TITLE)
    d = show_tree(s, mo.DIFFICULTY_TITLE)
    slider = s.find(d, Role.SLIDER, "Сложность")
    check(slider is not None, "no slider named 'Сложность'")
    v = slider.queryValue()
    check((v.minimumValue, v.currentValue, v.maximumValue) == (0, 2, 4),
          f"slider reads {v.minimumValue}..{v.maximumValue} at {v.currentValue}")
    by = [rel.getTarget(i).name for rel in slider.getRelationSet()
          if rel.getRelationType() == s.atspi.RELATION_LABELLED_BY for i in range(rel.getNTargets())]
    check(not by, f"slider labelled by {by!r}: a screen reader would call it by its end")
    check(slider.description == "легко, сложно", f"slider's description {slider.description!r}")
    ok = s.find(d, Role.PUSH_BUTTON, "OK")
    check(ok is not None, "no OK button in the difficulty window")
    s.click(*s.button_center(ok))
    s.wait_no_window(mo.DIFFICULTY_TITLE)
    game.close_with_farewell()


def boltwhirlScreenReader(s, binary):
    game = bw.Game(s, binary)
    menu = show_tree(s, bw.MENU)
    check([(r, n) for r, n, _ in children(s, menu)] == [(Role.PUSH_BUTTON, c) for c in bw.MENU_BUTTONS],
          f"menu reads {[(r, n) for r, n, _ in children(s, menu)]!r}")
    game.new_game()
    w = show_tree(s, bw.GAME)
    kids = children(s, w)
    bolts = sorted(n for r, n, _ in kids if r == Role.PUSH_BUTTON and n.startswith("Болт "))
    check(bolts == sorted(f"Болт {n}" for n in range(1, 15)), f"bolts read {bolts!r}")
    bar = s.find(w, Role.PROGRESS_BAR, "Прогресс")
    check(bar is not None, "no progress bar named 'Прогресс'")
    v = bar.queryValue()
    check((v.minimumValue, v.currentValue, v.maximumValue) == (0, 0, 100), "the bar does not read 0 of 0..100")
    seconds = s.find(w, Role.LABEL, "Секунды")
    check(seconds is not None and s.text_of(seconds).isdigit(), "no seconds label with a number")
    check(s.find(w, Role.PUSH_BUTTON, "МЕНЮ") is not None, "no МЕНЮ button")
    # A bolt picked through its Press action raises the bar to 5, as a click does; the lock holds for the next.
    s.do_action(s.find(w, Role.PUSH_BUTTON, "Болт 7"))
    game.wait_bar(5)
    wait_until("the bar to read 5", lambda: s.find(w, Role.PROGRESS_BAR).queryValue().currentValue == 5, 3)
    s.do_action(s.find(w, Role.PUSH_BUTTON, "Болт 3"))
    showing = s.listen("object:state-changed:showing")
    said = s.listen_announcements()
    s.wheel(down=True, notches=19)
    game.wait_state(gone={7}, bar=0)
    # The bolt stops showing, and the window announces which went (by the route of the game's Qt).
    wait_until("a screen reader to be told bolt 7 is gone",
               lambda: (s.pump(), said == ["Болт 7 выкручен"] and
                        {n for n, _ in showing} - {"Болт 7 выкручен"} == {"Болт 7"})[1], 3)
    left = wait_until("bolt 7 to leave the tree",
                      lambda: (lambda b: b if "Болт 7" not in b else None)(
                          [n for r, n, _ in children(s, s.find_top(bw.GAME)) if r == Role.PUSH_BUTTON and n.startswith("Болт ")]), 3)
    check(len(left) == 13, f"after one bolt the tree holds {left!r}")
    s.do_action(s.find(s.find_top(bw.GAME), Role.PUSH_BUTTON, "МЕНЮ"))
    s.wait_window(bw.MENU)
    game.press_menu("Выход")
    s.press_ok(s.expect_box("Warning", "warning", bw.FAREWELL))
    s.wait_exit_without_box()


SCENARIOS = {"mouseScreenReader": mouseScreenReader, "boltwhirlScreenReader": boltwhirlScreenReader}
