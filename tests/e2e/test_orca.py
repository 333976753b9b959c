"""End-to-end scenarios with Orca, the screen reader, listening: what a blind player hears, read from Orca's own
debug log of what it spoke."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later

import os
import re
import shutil
import tempfile
import time

import test_boltwhirl as bw
import test_mouse as mo
from harness import POLL, OrcaSession, Role, check, wait_until

SESSION = OrcaSession

# The lit arrow's direction in words, and how Orca speaks a notification of the window before Qt 6.8
# (from 6.8 the game announces, and Orca speaks the text alone): no tick may say them.
SAID = ["вверх", "влево", "вниз", "вправо"]
NOTE = "notification "


def SKIPPED():
    return None if shutil.which("orca") else "orca is not installed (scripts/setup --test installs it)"


def show(spoken):
    """What Orca said, printed into the test's output."""
    print("  Orca said:")
    for line in spoken:
        print(f"    {line[:110]!r}")


def directions(lines):
    """Directions spoken as announcements: with the role Qt gives them before 6.8, or bare."""
    words = [(line[len(NOTE):] if line.startswith(NOTE) else line).rstrip(".") for line in lines]
    return [SAID.index(w) for w in words if w in SAID]


def press(s, window, caption):
    """A button pressed as a screen reader's user presses it: through its accessibility action."""
    s.do_action(s.find(s.find_top(window), Role.PUSH_BUTTON, caption))


def settle():
    """Orca presents a newly active window some 0.4 s after it comes; a player acts once it is heard."""
    time.sleep(1.0)


def heard(s, box):
    """Enter on the box's OK once Orca has had the time to speak the box: it presents a window some 0.4 s after
    it opens, and a box gone by then is not presented at all (as no player answers a box before hearing it)."""
    time.sleep(1.0)
    before = {w.wid for w in s.windows(box.title)}
    s.key("Return")
    wait_until(f"box {box.text[:40]!r} to go",
               lambda: not s.game_running() or not before & {w.wid for w in s.windows(box.title)}, 10)
    return box


def spoken_once(spoken, text, kind):
    """The box's text is in exactly one phrase, the one that presents the box: its kind (its caption), then
    the text."""
    lines = [line for line in spoken if text in line]
    check(len(lines) == 1, f"box text {text[:40]!r} spoken {len(lines)} times: {lines!r}")
    check(lines[0].startswith(kind) and lines[0].index(text) > 0, f"box presented as {lines[0][:80]!r}")
    return spoken.index(lines[0])


def slider_said(line, position):
    """Orca's presentation of the difficulty slider at a position: its name, its role, the position first
    (Orca 48 adds the share of the range)."""
    return re.match(rf"{mo.DIFFICULTY_TITLE} slider {position}\b", line) is not None


def mouseByEar(s, binary):
    """A 5-second round at 500 ms: no tick is spoken (the lit arrow is heard as a cue, and speech would queue behind
    play), before, under or after the boxes over the running round; each box spoken once; the slider by its name."""
    game = mo.Game(s, binary)
    press(s, mo.TITLE, "СТАРТ")
    seen, until = [], time.monotonic() + 5
    while time.monotonic() < until:
        d = game.lit()
        if d is not None and (not seen or seen[-1] != d):
            seen.append(d)
        time.sleep(POLL)
    # The help boxes over the running round: the main window is not active, so its ticks are not spoken.
    press(s, mo.TITLE, "ПОМОЩЬ")
    heard(s, s.matching_box("Information", mo.HELP1))  # two ticks fall due behind the box
    second = heard(s, s.matching_box("Information", pattern=mo.HELP2))
    s.wait_active(mo.TITLE)
    time.sleep(1.2)  # ticks spoken again
    press(s, mo.TITLE, "СТОП")
    last_lit = game.wait_lit()
    # The difficulty window: the slider takes the focus, moves one step, OK from the keyboard.
    press(s, mo.TITLE, "СЛОЖНОСТЬ")
    s.wait_window(mo.DIFFICULTY_TITLE)
    s.wait_active(mo.DIFFICULTY_TITLE)
    wait_until("the slider to have the focus", lambda: game._control(Role.SLIDER) is not None and
               game._control(Role.SLIDER).getState().contains(s.atspi.STATE_FOCUSED), 5)
    time.sleep(1.0)  # Orca presents the window and the focused slider
    s.key("Right")
    wait_until("the slider at 3", lambda: int(game._control(Role.SLIDER).queryValue().currentValue) == 3, 5)
    time.sleep(0.3)  # Orca speaks the new value
    s.key("Return")
    s.wait_no_window(mo.DIFFICULTY_TITLE)
    s.wait_active(mo.TITLE)
    s.key("alt+F4")
    heard(s, s.matching_box("Warning", mo.FAREWELL))
    s.wait_exit_without_box()

    spoken = s.spoken()
    show(spoken)
    help1 = spoken_once(spoken, mo.HELP1, "Information")
    round1 = directions(spoken[:help1])
    print(f"  on screen {[SAID[d] for d in seen]}, spoken {[SAID[d] for d in round1]}")
    check(len(seen) >= 3, f"the round showed only {seen!r}")
    check(not round1, f"directions spoken in the round: {round1!r}")
    help2 = spoken_once(spoken, second.text, "Information")
    # The boxes are gone once Orca echoes the Return that closed the second, or presents the main window again
    # (Orca 43 does; Orca 48 may not, as no control of it takes the focus).
    back = next(i for i in range(help2, len(spoken)) if spoken[i].startswith(mo.TITLE) or spoken[i] == "return")
    check(not directions(spoken[help1:back]), f"directions spoken while a box was open: {spoken[help1:back]!r}")
    window = next(i for i in range(back, len(spoken)) if spoken[i].startswith(mo.DIFFICULTY_TITLE))
    check(not directions(spoken[back:window]), f"directions spoken after the boxes closed: {spoken[back:window]!r}")
    check(last_lit is not None, "no arrow lit after СТОП")
    slider = next((i for i in range(window, len(spoken)) if spoken[i].startswith(f"{mo.DIFFICULTY_TITLE} slider")), None)
    check(slider is not None and slider_said(spoken[slider], 2) and slider - window <= 1,
          f"the window and slider were announced as {spoken[window:window + 2]!r}")
    check(any(re.match(r"3\b", line) for line in spoken[slider + 1:slider + 4]),
          f"the slider's move was not spoken: {spoken[slider:slider + 4]!r}")
    check(not any(line.startswith(("легко slider", "сложно slider")) for line in spoken),
          "the slider was named by one of its ends")
    spoken_once(spoken, mo.FAREWELL, "Warning")


def mouseErrorBoxByEar(s, binary):
    """The error box of a missing arrow file is spoken once."""
    work = tempfile.mkdtemp(prefix="arrows-")
    try:
        src = os.path.dirname(binary)
        for f in mo.ARROW_FILES:
            shutil.copy(os.path.join(src, f), work)
        missing = [f for f in mo.ARROW_FILES if f.endswith("2.jpg")]
        for f in missing:
            os.remove(os.path.join(work, f))  # whichever arrow lights first, its file is missing
        cwd = os.path.realpath(work)
        game = mo.Game(s, binary, cwd)
        press(s, mo.TITLE, "СТАРТ")
        box = s.matching_box("Arrowlark", pattern=r'Cannot open file ".*/str_[a-z]+2\.jpg"\. No such file or directory\.')
        # The files back while the box holds the round (no tick reads them then, each put in place whole): the
        # next tick, which may come at once after the box, must not open another box before СТОП is pressed.
        for f in missing:
            shutil.copy(os.path.join(src, f), os.path.join(work, f + ".part"))
            os.rename(os.path.join(work, f + ".part"), os.path.join(work, f))
        heard(s, box)  # ticks fall due behind the box
        s.wait_active(mo.TITLE)
        press(s, mo.TITLE, "СТОП")
        wait_until("СТОП to take", lambda: not game.buttons_enabled()["СТОП"], 5)
        time.sleep(0.6)
        s.signal_game(15)
        s.wait_process_exit()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    spoken = s.spoken()
    show(spoken)
    lines = [line for line in spoken if box.text in line]
    check(len(lines) == 1, f"the error box's text spoken {len(lines)} times: {lines!r}")


def boltwhirlByEar(s, binary):
    """The instruction box spoken once; МЕНЮ pressed by the screen reader under it does nothing; МЕНЮ spoken when
    the game window opens; a bolt picked by Press and unscrewed, the bar's progress and the bolt's going spoken; the farewell once."""
    game = bw.Game(s, binary)
    s.wait_active(bw.MENU)
    settle()
    press(s, bw.MENU, "Новая Игра!!!")
    game.game = s.wait_window(bw.GAME)
    game.origin = game.game.client_origin()
    box = s.matching_box("Information", bw.INSTRUCTION)
    window = s.find_top(bw.GAME)
    s.do_action(s.find(window, Role.PUSH_BUTTON, "МЕНЮ"))
    time.sleep(0.3)  # longer than any click Qt animates
    check(s.windows(bw.GAME) and not s.windows(bw.MENU), "МЕНЮ pressed under the box went back to the menu")
    heard(s, box)
    s.wait_active(bw.GAME)
    wait_until("the clock to run", lambda: s.label(bw.GAME) != "0", 3)
    s.do_action(s.find(s.find_top(bw.GAME), Role.PUSH_BUTTON, "Болт 7"))
    game.wait_bar(5)
    s.wheel(down=True, notches=19)
    game.wait_state(gone={7}, bar=0)
    settle()  # Orca presents the bar's changes behind the wheel
    press(s, bw.GAME, "МЕНЮ")
    s.wait_window(bw.MENU)
    s.wait_active(bw.MENU)
    settle()
    press(s, bw.MENU, "Выход")
    heard(s, s.matching_box("Warning", bw.FAREWELL))
    s.wait_exit_without_box()

    spoken = s.spoken()
    show(spoken)
    at = spoken_once(spoken, bw.INSTRUCTION, "Information")
    # The button by its name and role ("push button" in Orca 43, "button" in Orca 48).
    check(any(re.match(r"МЕНЮ (push )?button\b", line) for line in spoken[at:]),
          "МЕНЮ was not spoken when the game window opened")
    # Orca reads the bar's value when it gets to the event, so the 100 held for a quarter second is heard only
    # at times; some progress always is.
    check(any(re.fullmatch(r"\d+ percent\.?", line) for line in spoken[at:]), "the bar's progress was not spoken")
    check(any("Болт 7 выкручен" in line for line in spoken[at:]), "the unscrewed bolt was not spoken")
    spoken_once(spoken, bw.FAREWELL, "Warning")


SCENARIOS = {f.__name__: f for f in (mouseByEar, mouseErrorBoxByEar, boltwhirlByEar)}
