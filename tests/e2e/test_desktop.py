"""Both games in a real desktop session (GNOME Shell on Wayland with XWayland), started as a player starts them:
where the windows open, who draws their title bars and with which buttons, boxes centred on the screen, one
entry per game, and every close the desktop sends ending in the farewell and a clean exit."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later

import os

import test_boltwhirl as bw
import test_mouse as mo
from desktop import MONITOR_H, MONITOR_W, GnomeSession, gnome_shell_missing
from harness import Failure, Role, check, holds, wait_until

SESSION = GnomeSession
SKIPPED = gnome_shell_missing  # run.py skips the suite when this names a reason

# Title, outer corner, client size, and the title-bar buttons asked for (minimise, maximise, close).
WINDOWS = {
    "mouse": (mo.TITLE, (387, 235), (404, 394), (True, False, True)),
    "difficulty": (mo.DIFFICULTY_TITLE, (445, 184), (153, 103), (False, False, True)),
    "menu": (bw.MENU, (300, 184), (401, 44), (False, False, True)),
    "game": (bw.GAME, (339, 157), (383, 477), (False, False, False)),
}
SHOTS = os.environ.get("E2E_DESKTOP_SHOTS")  # a folder to keep a screenshot of each desktop in


def as_designed(s, role):
    """The window is shown by XWayland at its designed outer corner and client size, its title bar drawn by the
    desktop with just the buttons asked for."""
    title, corner, size, (minimize, maximize, close) = WINDOWS[role]
    w = s.wait_shell_window(title)
    check(w["x11"] and not w["csd"] and w["decorated"], f"{title!r} is not an X11 window the desktop frames: {w}")
    check(tuple(w["frame"][:2]) == corner, f"{title!r} at {tuple(w['frame'][:2])}, designed at {corner}")
    check(tuple(w["client"][2:]) == size, f"{title!r} client area {tuple(w['client'][2:])}, designed {size}")
    buttons = (w["minimize"], w["maximize"], w["close"])
    check(buttons == (minimize, maximize, close), f"{title!r} allows (minimise, maximise, close) {buttons}")
    return w


def one_entry(s):
    entries = [w["title"] for w in s.shell_windows() if w["shown"] and not w["skipTaskbar"]]
    check(len(entries) == 1, f"the game has {len(entries)} entries: {entries}")


def centred_box(s, title, text=None, pattern=None):
    """A box with that text that comes to rest centred on the screen by its frame, with the keyboard's focus.
    Its frame is known only once it is shown: where the guess was wrong, the box moves there then."""
    s.matching_box(title, text, pattern)
    s.wait_shell_window(title, focused=True)

    def centred():
        w = s.shell_window(title)
        x, y, width, height = w["frame"]
        centre = (x + width // 2, y + height // 2)
        return all(abs(a - b) <= 1 for a, b in zip(centre, (MONITOR_W // 2, MONITOR_H // 2))) and w
    try:
        return wait_until(f"box {title!r} centred", centred, 3)
    except Failure:
        raise Failure(f"box {title!r} not centred: {s.shell_window(title)}")


def answer(s, box):
    """Enter, as the player presses it, on the box that has the focus; waits for that box to go (the next may
    open at once with the same title)."""
    s.tap("Return")
    s.wait_shell_window_gone(box)


def farewell_then_exit(s, game, centred=True):
    if centred:
        centred_box(s, "Warning", game.FAREWELL)
    else:  # natively on Wayland the compositor places the box
        s.matching_box("Warning", game.FAREWELL)
        s.wait_shell_window("Warning", focused=True)
    s.tap("Return")
    status = s.wait_process_exit(10)
    check(status == 0, f"the game ended with status {status} after the farewell")


def shot(s, name):
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        s.save_screen_drawn(os.path.join(SHOTS, name))


def mouse(s, binary):
    """Arrowlark as designed on GNOME; the difficulty window's close hides it alone; the help boxes centred;
    the desktop's close and Alt+F4 of the main window each bring the farewell and a clean exit."""
    cwd = os.path.dirname(binary)
    s.start_game(binary, cwd)
    main = as_designed(s, "mouse")
    s.wait_shell_window(mo.TITLE, focused=True)
    one_entry(s)

    x, y, w, h = mo.BUTTONS["СЛОЖНОСТЬ"]
    s.click_client(main, x + w // 2, y + h // 2)
    difficulty = as_designed(s, "difficulty")
    one_entry(s)
    s.close_window(difficulty)
    s.wait_shell_window_gone(mo.DIFFICULTY_TITLE)
    check(s.game_running() and s.shell_window(mo.TITLE), "the difficulty window's close ended more than itself")

    x, y, w, h = mo.BUTTONS["ПОМОЩЬ"]
    s.click_client(s.wait_shell_window(mo.TITLE, focused=True), x + w // 2, y + h // 2)
    box = centred_box(s, "Information", mo.HELP1)
    shot(s, "gnome-mouse.png")
    answer(s, box)
    answer(s, centred_box(s, "Information", pattern=mo.HELP2))

    s.close_window(s.wait_shell_window(mo.TITLE, focused=True))
    farewell_then_exit(s, mo)

    s.start_game(binary, cwd)
    s.wait_shell_window(mo.TITLE, focused=True)
    s.tap("F4", "Alt_L")
    farewell_then_exit(s, mo)


def start_round(s, binary):
    s.start_game(binary, "/")
    menu = s.wait_shell_window(bw.MENU, focused=True)
    if menu["x11"]:
        x, y, w, h = bw.MENU_BUTTONS["Новая Игра!!!"]
        s.click_client(menu, x + w // 2, y + h // 2)
    else:  # Qt draws the title bar inside the window: pressed through its action, as a screen reader does
        frame = wait_until("the menu on the accessibility bus", lambda: s.find_top(bw.MENU), 10)
        s.do_action(s.find(frame, Role.PUSH_BUTTON, "Новая Игра!!!"))
    answer(s, centred_box(s, "Information", bw.INSTRUCTION) if menu["x11"] else s.wait_shell_window(
        "Information", focused=True))
    return s.wait_shell_window(bw.GAME, focused=True)


def boltwhirl(s, binary):
    """Болтокрут as designed on GNOME; Alt+F4 on the game window, which has no close, does nothing; the desktop's
    close of the game window, of the menu and Alt+F4 on the menu each bring the farewell and a clean exit."""
    s.start_game(binary, "/")
    menu = as_designed(s, "menu")
    one_entry(s)
    x, y, w, h = bw.MENU_BUTTONS["Новая Игра!!!"]
    s.click_client(s.wait_shell_window(bw.MENU, focused=True), x + w // 2, y + h // 2)
    box = centred_box(s, "Information", bw.INSTRUCTION)
    shot(s, "gnome-boltwhirl.png")
    answer(s, box)
    game = as_designed(s, "game")
    check(s.shell_window(bw.MENU) is None, f"the menu {menu['title']!r} is shown with the game")
    one_entry(s)
    # Designed without a close box, the game window offers mutter no close (Qt leaves it out of the Motif
    # hints): Alt+F4 does nothing there.
    s.wait_shell_window(bw.GAME, focused=True)
    s.tap("F4", "Alt_L")
    check(holds(lambda: s.shell_window(bw.GAME) and not s.boxes(), 0.5), "Alt+F4 on the game window did something")
    s.close_window(game)
    farewell_then_exit(s, bw)

    s.start_game(binary, "/")
    s.close_window(s.wait_shell_window(bw.MENU, focused=True))
    farewell_then_exit(s, bw)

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

SCENARIOS = {"mouse": mouse, "boltwhirl": boltwhirl, "nativeCloses": nativeCloses, "withoutXServer": withoutXServer}
