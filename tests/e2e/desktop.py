"""Real desktop sessions for end-to-end runs: GNOME Shell and KWin headless on Wayland with XWayland beside
them. The game starts as a player starts it (no QT_QPA_PLATFORM); what it gets, and every close, comes from the
desktop itself: mutter's windows, input devices and screenshots through org.gnome.Shell.Eval; KWin's windows
through its scripts, its screenshots through Spectacle."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later

import json
import os
import re
import shutil
import subprocess

from harness import Failure, Session, check, wait_until

MONITOR_W, MONITOR_H = 1280, 1024

# A system bus of the session's own: the shell asks it for logind, accounts and the like, and goes on without.
SYSTEM_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path={socket}</listen>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
"""

# The game's windows as mutter knows them; one is drawn once its first frame is on the screen.
WINDOW_FACTS = """
(() => {
  const M = imports.gi.Meta;
  return global.display.list_all_windows().filter(w => w.get_pid() === %d).map(w => {
    const f = w.get_frame_rect();
    const c = w.frame_rect_to_client_rect(f);
    return {id: w.get_id(), title: w.get_title(), x11: w.get_client_type() === M.WindowClientType.X11,
            csd: w.is_client_decorated ? w.is_client_decorated() : !w.decorated, decorated: w.decorated, frame: [f.x, f.y, f.width, f.height],
            client: [c.x, c.y, c.width, c.height], minimize: w.can_minimize(), maximize: w.can_maximize(),
            close: w.can_close(), skipTaskbar: w.is_skip_taskbar(), focus: w.has_focus(),
            shown: !w.minimized && w.showing_on_its_workspace(),
            drawn: !!w.get_compositor_private() && w.get_compositor_private().opacity === 255};
  });
})()
"""

# Leaves the Overview once the shell has started up, and the animations; whether it is left.
LEAVE_OVERVIEW = """
(() => {
  // GNOME 45 and later are ES modules, which the old importer cannot load: there the module is asked for,
  // and the next call finds it.
  globalThis.e2eMain ??= (() => {
    try {
      return imports.ui.main;
    } catch (e) {
      import('resource:///org/gnome/shell/ui/main.js').then(m => { globalThis.e2eMain = m; });
      return undefined;
    }
  })();
  const Main = globalThis.e2eMain;
  if (!Main || Main.layoutManager._startingUp)
    return false;
  Main.overview.hide();
  // Without the animations of windows opening and closing, a screenshot shows them as they are now.
  new imports.gi.Gio.Settings({schema_id: 'org.gnome.desktop.interface'}).set_boolean('enable-animations', false);
  return !Main.overview.visible;
})()
"""

# The virtual keyboard and pointer, made once, and how many of them the seat lists.
DEVICES = """
(() => {
  const C = imports.gi.Clutter;
  const seat = C.get_default_backend().get_default_seat();
  globalThis.e2eKeyboard ??= seat.create_virtual_device(C.InputDeviceType.KEYBOARD_DEVICE);
  globalThis.e2ePointer ??= seat.create_virtual_device(C.InputDeviceType.POINTER_DEVICE);
  return seat.list_devices().filter(d => d.get_device_mode() !== C.InputMode.LOGICAL &&
      [C.InputDeviceType.KEYBOARD_DEVICE, C.InputDeviceType.POINTER_DEVICE].includes(d.get_device_type())).length;
})()
"""

# Key presses through a virtual keyboard of the compositor's own seat, as a keyboard's would come.
KEYS = """
(() => {
  const C = imports.gi.Clutter;
  if (!globalThis.e2eKeyboard)
    globalThis.e2eKeyboard = C.get_default_backend().get_default_seat().create_virtual_device(
        C.InputDeviceType.KEYBOARD_DEVICE);
  const steps = %s;
  let t = imports.gi.GLib.get_monotonic_time();
  for (const [key, down] of steps)
    globalThis.e2eKeyboard.notify_keyval(t += 1000, C['KEY_' + key],
                                         down ? C.KeyState.PRESSED : C.KeyState.RELEASED);
})()
"""

# The pointer through a virtual pointer device of the compositor's own seat: a move, or a press or release of
# the left button.
POINTER = """
(() => {
  const C = imports.gi.Clutter;
  if (!globalThis.e2ePointer)
    globalThis.e2ePointer = C.get_default_backend().get_default_seat().create_virtual_device(
        C.InputDeviceType.POINTER_DEVICE);
  const t = imports.gi.GLib.get_monotonic_time();
  const [x, y, down] = %s;
  if (down === null)
    globalThis.e2ePointer.notify_absolute_motion(t, x, y);
  else
    globalThis.e2ePointer.notify_button(t, C.BUTTON_PRIMARY, down ? C.ButtonState.PRESSED : C.ButtonState.RELEASED);
  return global.get_pointer();
})()
"""

# The window the pointer is over as the compositor delivers its events (known after its next pick), or null.
POINTER_WINDOW = """
(() => {
  const seat = imports.gi.Clutter.get_default_backend().get_default_seat();
  let a = global.stage.get_device_actor(seat.get_pointer(), null);
  while (a && !(a instanceof imports.gi.Meta.WindowActor))
    a = a.get_parent();
  return a ? a.meta_window.get_id() : null;
})()
"""


def gnome_shell_missing():
    """Why a GNOME run cannot happen here, or None."""
    for tool, package in (("gnome-shell", "gnome-shell"), ("Xwayland", "xwayland"), ("dbus-daemon", "dbus-daemon")):
        if not shutil.which(tool):
            return f"{tool} is not installed (Debian package {package})"
    return None


class DesktopSession(Session):
    """What the desktop sessions share: the compositor's own bus service, the artifacts of a failed scenario,
    and the game's windows found by the facts that a subclass's shell_windows() gives."""

    bus_name = None
    compositor_log = None

    def __init__(self, name, artifacts):
        super().__init__(name, artifacts)
        self._bus = None

    def keep_artifacts(self):
        try:
            os.makedirs(self.artifact_dir, exist_ok=True)
            try:
                self.save_screen(os.path.join(self.artifact_dir, "screen.png"))
            except Exception as e:
                print(f"  (no screenshot: {e})")
            for log in ("game.log", self.compositor_log):
                path = os.path.join(self.tmp, log)
                if os.path.exists(path):
                    shutil.copy(path, os.path.join(self.artifact_dir, log))
            print(f"  artifacts kept in {self.artifact_dir}")
        except Exception as e:
            print(f"  could not keep artifacts: {e}")

    def _call(self, path, interface, method, args, reply):
        from gi.repository import Gio, GLib
        if self._bus is None:
            self._bus = Gio.DBusConnection.new_for_address_sync(
                self.env["DBUS_SESSION_BUS_ADDRESS"],
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
                None, None)
        try:
            result = self._bus.call_sync(self.bus_name, path, interface, method, args,
                                         GLib.VariantType(reply) if reply else None, Gio.DBusCallFlags.NONE,
                                         10000, None)
            return result.unpack() if result is not None else None
        except GLib.Error as e:
            raise Failure(f"{interface}.{method}: {e.message}")

    def shell_window(self, title):
        found = [w for w in self.shell_windows() if w["title"] == title and w["shown"]]
        check(len(found) <= 1, f"{len(found)} windows titled {title!r}")
        return found[0] if found else None

    def wait_shell_window(self, title, focused=False, timeout=15):
        def shown():
            self.assert_alive()
            w = self.shell_window(title)
            return w if w and (w["focus"] or not focused) else None
        try:
            return wait_until(f"window {title!r}" + (" to have the focus" if focused else ""), shown, timeout)
        except Failure as e:
            raise Failure(f"{e}; the game's windows: {self.shell_windows()}") from None

    def wait_shell_window_gone(self, window, timeout=10):
        """Waits until a window (by its facts) or every window of a title is gone."""
        if isinstance(window, dict):
            what, gone = window["title"], lambda: all(w["id"] != window["id"] for w in self.shell_windows())
        else:
            what, gone = window, lambda: self.shell_window(window) is None
        wait_until(f"window {what!r} to go", gone, timeout)

    def close_window(self, window):
        """The desktop's close of a window: what its title-bar close, Alt+F4 and the Overview's close ask."""
        self.eval("global.display.list_all_windows().find(w => w.get_id() === %d).delete("
                  "global.get_current_time())" % window["id"])

    def keys(self, *steps):
        """Presses (key, True) and releases (key, False) keys by their Clutter names, in order."""
        self.eval(KEYS % json.dumps([[k, d] for k, d in steps]))

    def tap(self, key, *modifiers):
        self.keys(*[(m, True) for m in modifiers], (key, True), (key, False),
                  *[(m, False) for m in reversed(modifiers)])

    def click_client(self, window, x, y):
        """A left click at x, y of a window's client area, once the pointer is there."""
        cx, cy, _, _ = window["client"]
        at = [cx + x, cy + y]
        # From off the window first: the pointer then enters it, and the compositor has told the window
        # where the pointer is before the press (a pointer that does not move is not picked again, and may
        # still count as over a window gone since).
        aside = [0, MONITOR_H - 1]
        self.eval(POINTER % json.dumps([*aside, None]))
        wait_until("the pointer off the window", lambda: self.eval("global.get_pointer()")[:2] == aside and
                   self.eval(POINTER_WINDOW) != window["id"], 5)
        self.eval(POINTER % json.dumps([*at, None]))
        wait_until(f"the pointer at {at} over {window['title']!r}",
                   lambda: self.eval("global.get_pointer()")[:2] == at and self.eval(POINTER_WINDOW) == window["id"],
                   5)
        self.eval(POINTER % json.dumps([*at, True]))
        self.eval(POINTER % json.dumps([*at, False]))


def kwin_missing():
    """Why a KDE Plasma run cannot happen here, or None."""
    for tool, package in (("kwin_wayland", "kwin-wayland"), ("Xwayland", "xwayland"),
                          ("dbus-daemon", "dbus-daemon")):
        if not shutil.which(tool):
            return f"{tool} is not installed (Debian package {package})"
    return None


# The game's windows as KWin knows them (Plasma 5's clientList, Plasma 6's windowList), printed to KWin's log
# after a marker.
KWIN_WINDOWS = """
const all = workspace.windowList ? workspace.windowList() : workspace.clientList();
const out = all.filter(w => w.pid === %d).map(w => ({
  id: String(w.internalId), title: w.caption, x11: !!w.windowId, decorated: !w.noBorder,
  frame: [w.frameGeometry.x, w.frameGeometry.y, w.frameGeometry.width, w.frameGeometry.height],
  minimize: w.minimizable, maximize: w.maximizable, close: w.closeable, skipTaskbar: w.skipTaskbar,
  focus: w.active, shown: !w.minimized && !w.hidden, wid: w.windowId || 0}));
print("%s" + JSON.stringify(out));
"""

KWIN_CLOSE = """
const all = workspace.windowList ? workspace.windowList() : workspace.clientList();
all.filter(w => String(w.internalId) === "%s").forEach(w => w.closeWindow());
print("%s" + "true");
"""


class GnomeSession(DesktopSession):
    """GNOME Shell as a player's Wayland session has it, headless on one virtual monitor, with XWayland."""

    platform = None  # the game chooses, as it does when started from its desktop entry
    socket = "wayland-e2e"
    desktop = "gnome"

    bus_name = "org.gnome.Shell"
    compositor_log = "shell.log"

    def _start_display(self):
        self._private_env()
        socket = os.path.join(self.tmp, "system_bus")
        conf = os.path.join(self.tmp, "system-bus.conf")
        with open(conf, "w", encoding="utf-8") as f:
            f.write(SYSTEM_BUS_CONFIG.format(socket=socket))
        self._spawn("system bus", ["dbus-daemon", "--nofork", "--config-file", conf],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until("the private system bus", lambda: os.path.exists(socket), 10, interval=0.05)
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = f"unix:path={socket}"
        self.env.update(XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME", XDG_SESSION_DESKTOP="gnome")

    def _start_wm(self):
        shell = self._spawn("gnome-shell", ["gnome-shell", "--headless", "--wayland", "--unsafe-mode",
                                            "--virtual-monitor", f"{MONITOR_W}x{MONITOR_H}",
                                            "--wayland-display", self.socket],
                            stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.tmp, "shell.log"), "wb"))

        def log_tail():
            with open(os.path.join(self.tmp, "shell.log"), encoding="utf-8", errors="replace") as f:
                return "".join(f.readlines()[-15:])

        def answering():
            if shell.poll() is not None:
                raise Failure(f"gnome-shell ended at start (status {shell.returncode}):\n{log_tail()}")
            try:
                return self.eval("global.display.get_n_monitors()") == 1
            except Failure:
                return False
        try:
            wait_until("GNOME Shell to answer", answering, 30, interval=0.1)
        except Failure as e:
            raise Failure(f"{e}; its log ends:\n{log_tail()}") from None
        # The shell starts in the Overview, where a window that opens gets no focus: the desktop as a player
        # has it once they pick a window.
        wait_until("the Overview to close", lambda: self.eval(LEAVE_OVERVIEW), 10, interval=0.1)
        wait_until("the virtual keyboard and pointer", lambda: self.eval(DEVICES) == 2, 5, interval=0.05)
        # The X server mutter runs for X11 clients, and its key.
        self.env["WAYLAND_DISPLAY"] = self.socket
        for var in ("DISPLAY", "XAUTHORITY"):
            value = self.eval(f"imports.gi.GLib.getenv('{var}')")
            check(value, f"GNOME Shell has no {var}")
            self.env[var] = value

    def eval(self, js):
        """Runs JavaScript inside the shell; its value, through JSON."""
        from gi.repository import GLib
        ok, out = self._call("/org/gnome/Shell", "org.gnome.Shell", "Eval", GLib.Variant("(s)", (js,)), "(bs)")
        check(ok, f"the shell's Eval failed: {out}")
        return json.loads(out) if out else None

    def save_screen_drawn(self, path):
        """A screenshot once each shown window of the game has its first frame on the screen."""
        wait_until("the game's windows drawn", lambda: all(w["drawn"] for w in self.shell_windows() if w["shown"]), 5)
        self.save_screen(path)

    def save_screen(self, path):
        from gi.repository import GLib
        ok, _ = self._call("/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot", "Screenshot",
                           GLib.Variant("(bbs)", (False, False, os.path.abspath(path))), "(bs)")
        check(ok, "the shell took no screenshot")

    # --- the game's windows, as mutter has them -------------------------------------

    def shell_windows(self):
        """The game's windows that mutter manages, each a dict of facts (see WINDOW_FACTS)."""
        if not self.game_running():
            return []
        return self.eval(WINDOW_FACTS % self.game.pid)

class KwinSession(DesktopSession):
    """KDE Plasma's compositor as a player's Wayland session has it: kwin_wayland on a virtual output, with
    XWayland. Window facts and closes come from KWin scripts loaded over D-Bus; presses go through the
    accessibility bus (KWin takes no input from a script). Screenshots by Spectacle, which KWin lets take them:
    KWin gives its screenshot interface only to programs whose desktop entry asks for it."""

    platform = None
    socket = "wayland-e2e"
    desktop = "kde"

    bus_name = "org.kde.KWin"
    compositor_log = "kwin.log"

    def __init__(self, name, artifacts):
        super().__init__(name, artifacts)
        self._scripts = 0

    def _start_display(self):
        self._private_env()
        self.env.update(XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="KDE", XDG_SESSION_DESKTOP="KDE",
                        KDE_FULL_SESSION="true")

    def _start_wm(self):
        # The packaged binary carries a file capability (to raise its scheduling priority) that a root without
        # it cannot take up; a copy carries none.
        kwin = os.path.join(self.tmp, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), kwin)
        # KWin starts its Xwayland and then the programs named on its command line, with the display's
        # variables: this one reports them.
        report = os.path.join(self.tmp, "display-env")
        reporter = os.path.join(self.tmp, "report-env")
        with open(reporter, "w", encoding="utf-8") as f:
            f.write(f'#!/bin/sh\nenv > "{report}.new" && mv "{report}.new" "{report}"\nexec sleep 100000\n')
        os.chmod(reporter, 0o755)
        self.log = os.path.join(self.tmp, "kwin.log")
        env = dict(self.env, QT_LOGGING_RULES="kwin_scripting=true")  # scripts print to KWin's log
        kwin_proc = self._spawn("kwin", [kwin, "--virtual", "--width", str(MONITOR_W), "--height", str(MONITOR_H),
                                         "--xwayland", "--socket", self.socket, "--no-lockscreen",
                                         "--no-global-shortcuts", "--no-kactivities", reporter],
                                env=env, stdout=open(self.log, "ab"), stderr=subprocess.STDOUT)

        def reported():
            check(kwin_proc.poll() is None, f"kwin_wayland ended at start (status {kwin_proc.returncode})")
            return os.path.exists(report)
        wait_until("KWin and its Xwayland", reported, 30, interval=0.05)
        with open(report, encoding="utf-8", errors="replace") as f:
            seen = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        for var in ("DISPLAY", "XAUTHORITY"):
            if seen.get(var):
                self.env[var] = seen[var]
        check(self.env.get("DISPLAY"), "KWin started no Xwayland")
        self.env["WAYLAND_DISPLAY"] = self.socket

    def script(self, source_with_marker):
        """Runs a KWin script whose source holds %s where its marker goes; returns what it printed after it,
        through JSON."""
        from gi.repository import GLib
        self._scripts += 1
        name = f"e2e{self._scripts}"
        marker = f"E2E-{name}:"
        path = os.path.join(self.tmp, name + ".js")
        with open(path, "w", encoding="utf-8") as f:
            f.write(source_with_marker.replace("%s", marker))
        (sid,) = self._call("/Scripting", "org.kde.kwin.Scripting", "loadScript", GLib.Variant("(ss)", (path, name)),
                            "(i)")
        check(sid >= 0, f"KWin did not load script {path}")
        for object_path in (f"/Scripting/Script{sid}", f"/{sid}"):  # Plasma 6, Plasma 5
            try:
                self._call(object_path, "org.kde.kwin.Script", "run", None, None)
                break
            except Failure:
                continue
        else:
            raise Failure(f"KWin script {sid} could not be run")

        def printed():
            with open(self.log, encoding="utf-8", errors="replace") as f:
                for line in f:
                    if marker in line:
                        return [line.split(marker, 1)[1]]
            return None
        out = wait_until(f"KWin script {name}", printed, 5, interval=0.02)[0]
        self._call("/Scripting", "org.kde.kwin.Scripting", "unloadScript", GLib.Variant("(s)", (name,)), "(b)")
        return json.loads(out)

    # --- the game's windows, as KWin has them ----------------------------------------

    def shell_windows(self):
        if not self.game_running():
            return []
        found = self.script(KWIN_WINDOWS % (self.game.pid, "%s"))
        # Plasma 6 tells scripts no X11 window id: an X11 window is one the X server has by that title.
        for w in found:
            if not w["x11"]:
                ids = [x.wid for x in self.windows(w["title"])]
                w.update(x11=bool(ids), wid=ids[0] if ids else 0)
        return found

    def screenshot_missing(self):
        """Why KWin offers no screenshots here, or None. Its screenshot effect needs OpenGL compositing: KWin
        6's virtual output has it only on a GPU's render node, and composites with QPainter without one."""
        from gi.repository import GLib
        (loaded,) = self._call("/Effects", "org.kde.kwin.Effects", "isEffectLoaded",
                               GLib.Variant("(s)", ("screenshot",)), "(b)")
        return None if loaded else "KWin has no screenshot effect here (it needs OpenGL compositing)"

    def save_screen(self, path):
        """The screen as KWin composites it, title bars included, saved by Spectacle as a player's shortcut runs
        it (natively on Wayland, where it asks KWin)."""
        check(shutil.which("spectacle"), "spectacle is not installed (Debian package kde-spectacle)")
        missing = self.screenshot_missing()
        check(not missing, missing)
        path = os.path.abspath(path)
        if os.path.exists(path):
            os.remove(path)
        r = subprocess.run(["spectacle", "-b", "-n", "-f", "-o", path], env=dict(self.env, QT_QPA_PLATFORM="wayland"),
                           capture_output=True, timeout=15)
        check(r.returncode == 0 and os.path.exists(path),
              f"spectacle saved no screenshot ({r.returncode}): {r.stderr.decode(errors='replace')[-500:]}")

    def save_screen_drawn(self, path):
        """A screenshot once each shown window of the game has its first frame on the screen. KWin tells scripts
        nothing of that frame; until it comes the window's place shows the bare desktop, one colour."""
        def drawn():
            self.save_screen(path)
            return all(self._painted(path, w["frame"]) for w in self.shell_windows() if w["shown"])
        wait_until("the game's windows drawn", drawn, 5, interval=0.05)

    def _painted(self, path, frame):
        x, y, w, h = frame
        out = self.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-format",
                        "%[fx:standard_deviation]", "info:"])
        return float(out) > 0

    def close_window(self, window):
        """The desktop's close of a window: what its title-bar close, Alt+F4 and the task manager's close ask."""
        self.script(KWIN_CLOSE % (window["id"], "%s"))

    def client_size(self, window):
        """The client area's size, from the X server for an X11 window."""
        out = self.run(["xwininfo", "-id", str(window["wid"])])
        return int(re.search(r"Width: (\d+)", out).group(1)), int(re.search(r"Height: (\d+)", out).group(1))
