"""Both games in a real desktop session (GNOME Shell on Wayland with XWayland), started as a player starts them:
where the windows open, who draws their title bars and with which buttons, boxes centred on the screen, one
entry per game, and every close the desktop sends ending in the farewell and a clean exit."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later

import os
import re
import subprocess

import test_boltwhirl as bw
import test_mouse as mo
from desktop import MONITOR_H, MONITOR_W, GnomeSession, KwinSession, gnome_shell_missing, kwin_missing
from harness import Failure, Role, check, holds, wait_until

SESSION = GnomeSession

# Title, outer corner, client size, and the title-bar buttons asked for (minimise, maximise, close).
WINDOWS = {
    "mouse": (mo.TITLE, (387, 235), (404, 394), (True, False, True)),
    "difficulty": (mo.DIFFICULTY_TITLE, (445, 184), (153, 103), (False, False, True)),
    "menu": (bw.MENU, (300, 184), (401, 44), (False, False, True)),
    "game": (bw.GAME, (339, 157), (383, 477), (False, False, False)),
}
SHOTS = os.environ.get("E2E_DESKTOP_SHOTS")  # a folder to keep a screenshot of each desktop in


def as_designed(s, role):
    """The window comes to rest shown by XWayland at its designed outer corner and client size, its title bar
    drawn by the desktop with just the buttons asked for (KWin adds minimise whatever is asked). The window
    manager frames a window after it is mapped: until then it stands where its client area does."""
    title, corner, size, (minimize, maximize, close) = WINDOWS[role]
    kwin = isinstance(s, KwinSession)
    asked = tuple(b for b in ((None if kwin else minimize), maximize, close) if b is not None)

    def faults(w):
        found = []
        if not (w["x11"] and not w.get("csd") and w["decorated"]):
            found.append("not an X11 window the desktop frames")
        if tuple(w["frame"][:2]) != corner:
            found.append(f"at {tuple(w['frame'][:2])}, designed at {corner}")
        client = tuple(w["client"][2:]) if "client" in w else s.client_size(w)
        if client != size:
            found.append(f"client area {client}, designed {size}")
        if "client" in w and w["client"][3] == w["frame"][3]:
            found.append("not framed yet")
        buttons = tuple(b for b in ((None if kwin else w["minimize"]), w["maximize"], w["close"]) if b is not None)
        if buttons != asked:
            found.append(f"allows (minimise, maximise, close) {(w['minimize'], w['maximize'], w['close'])}")
        return found
    last = {}

    def at_rest():
        last["w"] = s.wait_shell_window(title)
        last["faults"] = faults(last["w"])
        return not last["faults"] and last["w"]
    try:
        return wait_until(f"{title!r} as designed", at_rest, 5)
    except Failure:
        raise Failure(f"{title!r}: {'; '.join(last.get('faults', []))}: {last.get('w')}") from None


def wait_box(s, title, text=None, pattern=None):
    """The box of that title (its name can come a moment after the box), with that text."""
    def titled():
        s.assert_alive()
        found = [b for b in s.boxes() if b.title == title and b.ok is not None]
        return found[0] if found else None
    box = wait_until(f"box {title!r}", titled, 10)
    if text is not None:
        check(box.text == text, f"box text {box.text!r}, expected {text!r}")
    if pattern is not None:
        check(re.fullmatch(pattern, box.text), f"box text {box.text!r} does not match {pattern!r}")
    return box


def one_entry(s):
    entries = [w["title"] for w in s.shell_windows() if w["shown"] and not w["skipTaskbar"]]
    check(len(entries) == 1, f"the game has {len(entries)} entries: {entries}")


def centred_box(s, title, text=None, pattern=None):
    """A box with that text that comes to rest centred on the screen by its frame, with the keyboard's focus.
    Its frame is known only once it is shown: where the guess was wrong, the box moves there then."""
    box = wait_box(s, title, text, pattern)
    s.wait_shell_window(title, focused=True)

    def centred():
        w = s.shell_window(title)
        x, y, width, height = w["frame"]
        centre = (x + width // 2, y + height // 2)
        return all(abs(a - b) <= 1 for a, b in zip(centre, (MONITOR_W // 2, MONITOR_H // 2))) and dict(w, box=box)
    try:
        return wait_until(f"box {title!r} centred", centred, 3)
    except Failure:
        raise Failure(f"box {title!r} not centred: {s.shell_window(title)}")


def answer(s, box):
    """Enter, as the player presses it, on the box that has the focus (under KWin, which takes no input from a
    script, OK's action); waits for that box to go (the next may open at once with the same title)."""
    if isinstance(s, KwinSession):
        s.do_action(box["box"].ok)
    else:
        s.tap("Return")
    s.wait_shell_window_gone(box)


def farewell_then_exit(s, game, centred=True):
    if centred:
        box = centred_box(s, "Warning", game.FAREWELL)
    else:  # natively on Wayland the compositor places the box
        box = dict(s.wait_shell_window("Warning", focused=True), box=wait_box(s, "Warning", game.FAREWELL))
    answer(s, box)
    status = s.wait_process_exit(10)
    check(status == 0, f"the game ended with status {status} after the farewell")


def press(s, window, caption, rect):
    """A click on a button of a shown window (under KWin, its action), once the game has the window active."""
    wait_until(f"{window['title']!r} active in the game", lambda: s.find_top(window["title"]) is not None and
               s.find_top(window["title"]).getState().contains(s.atspi.STATE_ACTIVE), 10)
    if isinstance(s, KwinSession) or not window["x11"]:
        frame = wait_until(f"{window['title']!r} on the accessibility bus", lambda: s.find_top(window["title"]), 10)
        s.do_action(s.find(frame, Role.PUSH_BUTTON, caption))
    else:
        def framed():  # where the client area is once the desktop has framed the window
            w = s.shell_window(window["title"])
            return w if w and w["frame"][3] > w["client"][3] else None
        x, y, w, h = rect
        s.click_client(wait_until(f"{window['title']!r} framed", framed, 5), x + w // 2, y + h // 2)


def shot(s, name):
    if SHOTS:
        missing = s.screenshot_missing() if isinstance(s, KwinSession) else None
        if missing:
            print(f"  (no screenshot {name}: {missing})")
            return
        os.makedirs(SHOTS, exist_ok=True)
        s.save_screen_drawn(os.path.join(SHOTS, name))


def mouse(s, binary):
    """Arrowlark as designed on GNOME; the difficulty window's close hides it alone; the help boxes centred;
    the desktop's close and Alt+F4 of the main window each bring the farewell and a clean exit."""
    cwd = os.path.dirname(binary)
    s.start_game(binary, cwd)
    as_designed(s, "mouse")
    main = s.wait_shell_window(mo.TITLE, focused=True)
    one_entry(s)

    press(s, main, "СЛОЖНОСТЬ", mo.BUTTONS["СЛОЖНОСТЬ"])
    difficulty = as_designed(s, "difficulty")
    one_entry(s)
    shot(s, f"{s.desktop}-difficulty.png")
    s.close_window(difficulty)
    s.wait_shell_window_gone(mo.DIFFICULTY_TITLE)
    check(s.game_running() and s.shell_window(mo.TITLE), "the difficulty window's close ended more than itself")

    press(s, s.wait_shell_window(mo.TITLE, focused=True), "ПОМОЩЬ", mo.BUTTONS["ПОМОЩЬ"])
    box = centred_box(s, "Information", mo.HELP1)
    shot(s, f"{s.desktop}-mouse.png")
    answer(s, box)
    answer(s, centred_box(s, "Information", pattern=mo.HELP2))

    s.close_window(s.wait_shell_window(mo.TITLE, focused=True))
    farewell_then_exit(s, mo)

    if isinstance(s, KwinSession):
        return  # KWin takes no keys from a script; its Alt+F4 asks the same close
    s.start_game(binary, cwd)
    s.wait_shell_window(mo.TITLE, focused=True)
    s.tap("F4", "Alt_L")
    farewell_then_exit(s, mo)


def start_round(s, binary):
    s.start_game(binary, "/")
    menu = s.wait_shell_window(bw.MENU, focused=True)
    press(s, menu, "Новая Игра!!!", bw.MENU_BUTTONS["Новая Игра!!!"])
    if menu["x11"]:
        answer(s, centred_box(s, "Information", bw.INSTRUCTION))
    else:
        answer(s, dict(s.wait_shell_window("Information", focused=True), box=wait_box(s, "Information",
                                                                                     bw.INSTRUCTION)))
    return s.wait_shell_window(bw.GAME, focused=True)


def boltwhirl(s, binary):
    """Болтокрут as designed; the desktop offers no close of the game window, which has none; a close sent to
    it all the same, the desktop's close of the menu and Alt+F4 on the menu each bring the farewell and a clean
    exit."""
    s.start_game(binary, "/")
    menu = as_designed(s, "menu")
    one_entry(s)
    press(s, s.wait_shell_window(bw.MENU, focused=True), "Новая Игра!!!", bw.MENU_BUTTONS["Новая Игра!!!"])
    box = centred_box(s, "Information", bw.INSTRUCTION)
    shot(s, f"{s.desktop}-boltwhirl.png")
    answer(s, box)
    game = as_designed(s, "game")
    check(s.shell_window(bw.MENU) is None, f"the menu {menu['title']!r} is shown with the game")
    one_entry(s)
    # Designed without a close box, the game window offers the desktop no close (Qt leaves it out of the Motif
    # hints): mutter's Alt+F4 and KWin's close do nothing there.
    s.wait_shell_window(bw.GAME, focused=True)
    if isinstance(s, KwinSession):
        s.close_window(game)
    else:
        s.tap("F4", "Alt_L")
    check(holds(lambda: s.shell_window(bw.GAME) and not s.boxes(), 0.5), "the desktop closed the game window")
    if not isinstance(s, KwinSession):
        # A close sent all the same (mutter's own, which its menus leave out here; a taskbar that offers one)
        # ends the program with the farewell.
        s.close_window(game)
        farewell_then_exit(s, bw)
        s.start_game(binary, "/")
    else:
        press(s, game, "МЕНЮ", bw.MENU_BUTTON)
        s.wait_shell_window_gone(bw.GAME)

    s.close_window(s.wait_shell_window(bw.MENU, focused=True))
    farewell_then_exit(s, bw)

    if isinstance(s, KwinSession):
        return
    s.start_game(binary, "/")
    s.wait_shell_window(bw.MENU, focused=True)
    s.tap("F4", "Alt_L")
    farewell_then_exit(s, bw)


class NativeGnomeSession(GnomeSession):
    platform = "wayland"  # the player's own choice


def nativeCloses(s, binary):
    """Natively on Wayland, as a player who asks for it gets it: the desktop's close of Болтокрут's game window
    (xdg_toplevel.close) brings the farewell and a clean exit."""
    game = start_round(s, binary)
    check(not game["x11"], f"the game window is not a Wayland window: {game}")
    s.close_window(game)
    farewell_then_exit(s, bw, centred=False)


nativeCloses.session = NativeGnomeSession


def frame_pixels(s, window, path):
    """The raw pixels of a window's frame as the screen shows it, row by row."""
    x, y, w, h = window["frame"]
    s.save_screen_drawn(path)
    return subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "rgb:-"], env=s.env, capture_output=True,
                          timeout=30, check=True).stdout


def clear_rows(window, avoid):
    """The rows of a window's frame below its title bar that another window leaves clear, as a slice of its
    pixels: the lowest 40 such rows."""
    x, y, w, h = window["frame"]
    ax, ay, aw, ah = avoid["frame"]
    for top in range(y + h - 40, y + 60, -10):
        if top >= ay + ah or top + 40 <= ay or x >= ax + aw or x + w <= ax:
            return slice((top - y) * w * 3, (top - y + 40) * w * 3)
    raise Failure(f"no rows of {window['title']!r} clear of {avoid['title']!r}")


def nativeDrawnOnce(s, binary):
    """Natively on Wayland, Arrowlark's main window is drawn as before when the difficulty window opens over it
    and it goes inactive (Qt 6.8's decoration on GNOME 48 drew it a second time inside itself, shifted, when the
    difficulty window was moved as it opened)."""
    s.start_game(binary, os.path.dirname(binary))

    def resting():  # where mutter has put it for good: it may place a Wayland window again after mapping it
        w = s.wait_shell_window(mo.TITLE, focused=True)
        return w if holds(lambda: s.wait_shell_window(mo.TITLE)["frame"] == w["frame"], 0.3) else None
    main = wait_until("Arrowlark to come to rest", resting, 10)
    check(not main["x11"], f"Arrowlark is not a Wayland window: {main}")
    shot = os.path.join(s.tmp, "screen.png")
    before = frame_pixels(s, main, shot)
    frame = wait_until("Arrowlark on the accessibility bus", lambda: s.find_top(mo.TITLE), 10)
    s.do_action(s.find(frame, Role.PUSH_BUTTON, "СЛОЖНОСТЬ"))
    difficulty = s.wait_shell_window(mo.DIFFICULTY_TITLE, focused=True)
    now = s.wait_shell_window(mo.TITLE)
    check(now["frame"] == main["frame"], f"the main window moved from {main['frame']} to {now['frame']}")
    rows = clear_rows(main, difficulty)
    check(holds(lambda: frame_pixels(s, main, shot)[rows] == before[rows], 0.5),
          "the main window is drawn differently while the difficulty window is open")


nativeDrawnOnce.session = NativeGnomeSession


class GnomeWithoutXSession(GnomeSession):
    def _start_wm(self):
        super()._start_wm()
        for var in ("DISPLAY", "XAUTHORITY"):
            self.env.pop(var)


def withoutXServer(s, binary):
    """A Wayland session without an X server: Arrowlark runs natively there, and the desktop's close of its main
    window brings the farewell and a clean exit."""
    s.start_game(binary, os.path.dirname(binary))
    main = s.wait_shell_window(mo.TITLE, focused=True)
    check(not main["x11"] and main["csd"], f"Arrowlark is not a Wayland window drawing its own title bar: {main}")
    s.close_window(main)
    farewell_then_exit(s, mo, centred=False)


withoutXServer.session = GnomeWithoutXSession

class NativeKwinSession(KwinSession):
    platform = "wayland"


def kdeMouse(s, binary):
    """Arrowlark as designed under KWin (which adds minimise to every title bar), with every close of KWin's."""
    mouse(s, binary)


def kdeBoltwhirl(s, binary):
    """Болтокрут as designed under KWin, with every close of KWin's."""
    boltwhirl(s, binary)


def kdeNativeCloses(s, binary):
    """KWin's close of Болтокрут's game window natively on Wayland brings the farewell and a clean exit."""
    nativeCloses(s, binary)


kdeMouse.session = kdeBoltwhirl.session = KwinSession
kdeNativeCloses.session = NativeKwinSession
# run.py skips a scenario whose desktop is missing.
for scenario in (mouse, boltwhirl, nativeCloses, nativeDrawnOnce, withoutXServer):
    scenario.skipped = gnome_shell_missing
for scenario in (kdeMouse, kdeBoltwhirl, kdeNativeCloses):
    scenario.skipped = kwin_missing

SCENARIOS = {"kdeMouse": kdeMouse, "kdeBoltwhirl": kdeBoltwhirl, "kdeNativeCloses": kdeNativeCloses, "mouse": mouse, "boltwhirl": boltwhirl, "nativeCloses": nativeCloses, "nativeDrawnOnce": nativeDrawnOnce, "withoutXServer": withoutXServer}
