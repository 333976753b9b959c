"""End-to-end harness: a private X display with a window manager and accessibility bus, one game process, real input."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later

import ctypes
import os
import re
import select
import shlex
import shutil
import signal
import subprocess
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402  (its role numbers only: pyatspi binds to the buses later)

# Roles are compared by number: their display names change between AT-SPI releases ("push button" is
# "button" from 2.56 on).
Role = Atspi.Role

SCREEN_W, SCREEN_H = 1024, 768
POLL = 0.03  # seconds between polls of any condition


class Failure(AssertionError):
    pass


def check(cond, message):
    if not cond:
        raise Failure(message)


def wait_until(what, probe, timeout, interval=POLL):
    """Polls probe() until it returns something truthy; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = probe()
            if value:
                return value
        except Failure:
            raise
        except Exception as e:  # a window or accessible vanishing under us: try again
            last_error = e
        if time.monotonic() > deadline:
            extra = f" (last error: {last_error!r})" if last_error else ""
            raise Failure(f"timed out after {timeout:.1f} s waiting for {what}{extra}")
        time.sleep(interval)


def holds(probe, duration, interval=POLL):
    """True when probe() stays truthy for the whole duration (a bounded observation)."""
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        if not probe():
            return False
        time.sleep(interval)
    return bool(probe())


class Shot:
    """One grab of a screen rectangle: 32-bit pixels as the X server keeps them, read as (r, g, b)."""

    def __init__(self, x, y, width, height, data, stride, offsets):
        self.x, self.y, self.width, self.height = x, y, width, height
        self.data, self.stride, (self.ro, self.go, self.bo) = data, stride, offsets

    def pixel(self, x, y):
        """The pixel at screen position (x, y)."""
        i = (y - self.y) * self.stride + (x - self.x) * 4
        d = self.data
        return d[i + self.ro], d[i + self.go], d[i + self.bo]

    def region(self, x, y, w, h):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                yield self.pixel(xx, yy)

    def mean_luminance(self, x, y, w, h):
        # Row by row, each channel summed by slicing: a scenario that watches the screen grabs it hundreds of times
        # a second, and a loop over pixels in Python took a core from the game it watches.
        r = g = b = 0
        for yy in range(y, y + h):
            i = (yy - self.y) * self.stride + (x - self.x) * 4
            row = self.data[i:i + w * 4]
            r, g, b = r + sum(row[self.ro::4]), g + sum(row[self.go::4]), b + sum(row[self.bo::4])
        return (0.299 * r + 0.587 * g + 0.114 * b) / (w * h)


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 24)]


class _Grabber:
    """XGetImage through libX11: a few milliseconds a grab, where import takes a fifth of a second."""

    ALL_PLANES, Z_PIXMAP = ctypes.c_ulong(~0 & 0xFFFFFFFFFFFFFFFF), 2

    def __init__(self, display):
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XGetImage.restype = ctypes.POINTER(_XImage)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11 = x11
        self.dpy = x11.XOpenDisplay(display.encode())
        check(self.dpy, f"cannot open display {display}")
        self.root = x11.XDefaultRootWindow(self.dpy)

    def grab(self, x, y, w, h):
        img = self.x11.XGetImage(self.dpy, self.root, x, y, w, h, self.ALL_PLANES, self.Z_PIXMAP)
        check(bool(img), "XGetImage failed")
        try:
            im = img.contents
            check(im.bits_per_pixel == 32 and im.byte_order == 0, "expected 32-bit little-endian pixels")
            data = ctypes.string_at(im.data, im.bytes_per_line * im.height)
            offsets = tuple({0xFF0000: 2, 0xFF00: 1, 0xFF: 0}[m] for m in (im.red_mask, im.green_mask, im.blue_mask))
            return Shot(x, y, w, h, data, im.bytes_per_line, offsets)
        finally:
            self.x11.XDestroyImage(img)

    def close_window(self, wid):
        """Sends _NET_CLOSE_WINDOW for wid to the root window (EWMH), as a pager or taskbar does."""
        x11 = self.x11
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        ev = _XClientMessageEvent(type=33, serial=0, send_event=1, display=self.dpy, window=wid,
                                  message_type=x11.XInternAtom(self.dpy, b"_NET_CLOSE_WINDOW", 0), format=32)
        ev.data[0] = int(time.time() * 1000) & 0xFFFFFFFF  # a timestamp
        ev.data[1] = 2  # from a pager
        substructure = (1 << 19) | (1 << 20)  # SubstructureNotifyMask | SubstructureRedirectMask
        check(x11.XSendEvent(self.dpy, self.root, 0, substructure, ctypes.byref(ev)), "XSendEvent failed")
        x11.XFlush(self.dpy)

    def close(self):
        self.x11.XCloseDisplay(self.dpy)


class Window:
    """A top-level X client window and what xwininfo and the window manager say of it."""

    def __init__(self, session, wid):
        self.session, self.wid = session, wid

    def geometry(self):
        """(client x, client y, client width, client height, outer x, outer y) on the screen."""
        out = self.session.run(["xwininfo", "-id", str(self.wid)])
        def field(name):
            m = re.search(r"^\s*" + re.escape(name) + r":\s*(-?\d+)", out, re.M)
            check(m, f"xwininfo gave no {name} for window {self.wid}")
            return int(m.group(1))
        x, y = field("Absolute upper-left X"), field("Absolute upper-left Y")
        w, h = field("Width"), field("Height")
        ext = self.session.run(["xprop", "-id", str(self.wid), "_NET_FRAME_EXTENTS"])
        m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", ext)
        left, top = (int(m.group(1)), int(m.group(3))) if m else (0, 0)
        return x, y, w, h, x - left, y - top

    def outer(self):
        """(x, y, width, height) of the window with its frame, as _NET_FRAME_EXTENTS gives the frame."""
        x, y, w, h, _, _ = self.geometry()
        ext = self.session.run(["xprop", "-id", str(self.wid), "_NET_FRAME_EXTENTS"])
        m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", ext)
        check(m, f"window {self.wid} has no _NET_FRAME_EXTENTS")
        left, right, top, bottom = (int(g) for g in m.groups())
        return x - left, y - top, w + left + right, h + top + bottom

    def client_origin(self):
        x, y, _, _, _, _ = self.geometry()
        return x, y

    def name(self):
        return self.session.run(["xdotool", "getwindowname", str(self.wid)]).rstrip("\n")

    def wm_class(self):
        """(instance, class) of WM_CLASS; the class names the game's desktop entry."""
        out = self.session.run(["xprop", "-id", str(self.wid), "WM_CLASS"])
        return tuple(re.findall(r'"([^"]*)"', out))

    def is_viewable(self):
        out = self.session.run(["xwininfo", "-id", str(self.wid)], check=False)
        return "IsViewable" in out


# The names of a message box's icons (the box's kind).
ICON_NAMES = {"Information": "information", "Warning": "warning"}


class Box:
    """A message or error box as the accessibility bus shows it; icon is the accessible of its icon when named."""

    def __init__(self, title, text, ok, role, icon=None):
        self.title, self.text, self.ok, self.role, self.icon = title, text, ok, role, icon

    def __repr__(self):
        return f"Box({self.title!r}, {self.text!r})"


class Session:
    """Xvfb + openbox + private session and accessibility buses; starts one game and tears all down."""

    platform = "xcb"  # the game's Qt platform plugin

    def __init__(self, name, artifacts):
        self.name = name
        self.artifact_dir = os.path.join(artifacts, name)
        self.procs = []  # (label, Popen) of everything started, stopped in reverse
        self.game = None
        self.env = None
        self.tmp = None
        self._atspi = None
        self._grabber = None
        self.dbus_pid = None
        self._listeners = []

    # --- life cycle -------------------------------------------------------

    def __enter__(self):
        shutil.rmtree(self.artifact_dir, ignore_errors=True)
        self.tmp = tempfile.mkdtemp(prefix="e2e-")
        try:
            self._start_display()
            self._start_buses()
            self._start_wm()
        except BaseException:
            self._teardown()
            raise
        return self

    def __exit__(self, exc_type, exc, tb):
        if exc_type is not None:
            self.keep_artifacts()
        self._teardown()
        return False

    def keep_artifacts(self):
        try:
            os.makedirs(self.artifact_dir, exist_ok=True)
            try:
                self.save_screen(os.path.join(self.artifact_dir, "screen.png"))
            except Exception as e:
                print(f"  (no screenshot: {e})")
            log = os.path.join(self.tmp, "game.log")
            if os.path.exists(log):
                shutil.copy(log, os.path.join(self.artifact_dir, "game.log"))
            print(f"  artifacts kept in {self.artifact_dir}")
        except Exception as e:
            print(f"  could not keep artifacts: {e}")

    def _spawn(self, label, argv, env=None, **kw):
        p = subprocess.Popen(argv, env=self.env if env is None else env, start_new_session=True, **kw)
        self.procs.append((label, p))
        return p

    def _private_env(self):
        """This session's environment: no outer display or buses, private XDG folders, a UTF-8 locale."""
        base = dict(os.environ)
        for var in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                    "QT_QPA_PLATFORM", "XAUTHORITY", "SESSION_MANAGER"):
            base.pop(var, None)
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        for sub in ("config", "cache", "data"):
            os.mkdir(os.path.join(self.tmp, sub))
        base.update(XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(self.tmp, "config"),
                    XDG_CACHE_HOME=os.path.join(self.tmp, "cache"), XDG_DATA_HOME=os.path.join(self.tmp, "data"),
                    LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.env = base
        return runtime

    def _start_display(self):
        rd, wr = os.pipe()
        self._private_env()
        # -displayfd lets the server pick a free display and tell us which.
        self._spawn("Xvfb", ["Xvfb", "-displayfd", str(wr), "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(wr,),
                    stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.tmp, "xvfb.log"), "wb"))
        os.close(wr)
        buf = b""
        deadline = time.monotonic() + 20
        while not buf.endswith(b"\n"):
            left = deadline - time.monotonic()
            check(left > 0, "Xvfb did not report its display in 20 s")
            ready, _, _ = select.select([rd], [], [], left)
            if ready:
                chunk = os.read(rd, 64)
                check(chunk, "Xvfb exited before reporting its display")
                buf += chunk
        os.close(rd)
        self.env["DISPLAY"] = ":" + buf.decode().strip()
        # The server's core keyboard takes its keymap from the device that last typed: xdotool's first key
        # switches it to the XTEST keyboard, and every client is told the map changed. openbox then drops and
        # remakes all its key grabs, and a key that comes meanwhile (the F4 of that first Alt+F4) goes past
        # it to the game. One key now, before any client is there, makes that switch harmless.
        self.run(["xdotool", "key", "shift"])

    def _start_buses(self):
        out = self.run(["dbus-launch", "--sh-syntax"], timeout=20)
        addr = re.search(r"DBUS_SESSION_BUS_ADDRESS='([^']*)'", out)
        pid = re.search(r"DBUS_SESSION_BUS_PID=(\d+)", out)
        check(addr and pid, f"dbus-launch gave no bus: {out!r}")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = addr.group(1)
        self.dbus_pid = int(pid.group(1))
        self._spawn("at-spi-bus-launcher", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                    stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.tmp, "atspi.log"), "wb"))

        def bus_ready():
            r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True, text=True, timeout=10)
            return r.returncode == 0 and "unix:" in r.stdout
        wait_until("the accessibility bus", bus_ready, 20, interval=0.1)
        # pyatspi reads the bus addresses from the environment when it is first imported.
        for var in ("DISPLAY", "WAYLAND_DISPLAY"):
            if var in self.env:
                os.environ[var] = self.env[var]
            else:
                os.environ.pop(var, None)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)

    def _start_wm(self):
        argv = ["openbox", "--sm-disable"]
        # openbox's stock bindings take Alt+wheel over any window to switch desktops; without them the
        # notch reaches the game, as under window managers that leave Alt+wheel alone.
        stock = "/etc/xdg/openbox/rc.xml"
        if os.path.exists(stock):
            with open(stock, encoding="utf-8") as f:
                rc = f.read()
            rc = re.sub(r'<mousebind button="[A-Z-]*A-[A-Z-]*(Up|Down)".*?</mousebind>', "", rc, flags=re.S)
            path = os.path.join(self.tmp, "rc.xml")
            with open(path, "w", encoding="utf-8") as f:
                f.write(rc)
            argv += ["--config-file", path]
        # openbox claims the screen (_NET_SUPPORTING_WM_CHECK) well before it reads its events: a window
        # mapped in between can have its map request taken into openbox's own queue while it looks for
        # windows to manage, where it waits until some other event reaches openbox. --startup runs its
        # command once that is done, just before openbox's event loop.
        ready = os.path.join(self.tmp, "openbox-ready")
        argv += ["--startup", f"touch {shlex.quote(ready)}"]
        self._spawn("openbox", argv, stdout=subprocess.DEVNULL,
                    stderr=open(os.path.join(self.tmp, "openbox.log"), "wb"))
        wait_until("openbox to manage the screen", lambda: os.path.exists(ready), 20, interval=0.05)

    def _teardown(self):
        for record, event_type in self._listeners:
            try:
                self.atspi.Registry.deregisterEventListener(record, event_type)
            except Exception:
                pass
        self._listeners = []
        if self._grabber is not None:
            self._grabber.close()
            self._grabber = None
        for label, p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except (ProcessLookupError, PermissionError):
                    pass
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    print(f"  {label} (pid {p.pid}) did not stop")
        if self.dbus_pid:
            try:
                os.kill(self.dbus_pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        if self.tmp:
            shutil.rmtree(self.tmp, ignore_errors=True)

    # --- commands -----------------------------------------------------------

    def run(self, argv, check=True, timeout=15):
        r = subprocess.run(argv, env=self.env, capture_output=True, timeout=timeout)
        if check and r.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed ({r.returncode}): {r.stderr.decode(errors='replace')}")
        return r.stdout.decode("utf-8", errors="replace")

    # --- the game process ---------------------------------------------------

    def start_game(self, binary, cwd, wrapper=(), args=()):
        """Starts the game with args; wrapper (such as ["nohup"]) runs it in its place, as a shell would."""
        env = dict(self.env)
        env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        if self.platform:  # none: the game chooses, as started from its desktop entry
            env["QT_QPA_PLATFORM"] = self.platform
        log = open(os.path.join(self.tmp, "game.log"), "wb")
        p = subprocess.Popen([*wrapper, binary, *args], cwd=cwd, env=env, stdout=log, stderr=subprocess.STDOUT,
                             stdin=subprocess.DEVNULL, start_new_session=True)
        self.procs.append(("game", p))
        self.game = p
        return p

    def signal_game(self, sig):
        """Sends a signal to the game process, as a terminal, a service manager or a shutdown does."""
        self.game.send_signal(sig)

    def end_by_signal(self, sig, when):
        """Sends sig and checks that the game ends by it within a second; prints how long it took."""
        self.signal_game(sig)
        sent = time.monotonic()
        status = self.wait_process_exit(timeout=1.0)
        check(status == -sig, f"{sig.name}: the game ended with status {status}, not by the signal")
        print(f"  {sig.name} ({when}): ended after {time.monotonic() - sent:.2f} s")

    def game_running(self):
        return self.game is not None and self.game.poll() is None

    def wait_process_exit(self, timeout=10):
        try:
            return self.game.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the game did not end within {timeout} s")

    def assert_alive(self):
        check(self.game_running(), f"the game ended unexpectedly (exit status {self.game.poll()})")

    # --- windows --------------------------------------------------------------

    def windows(self, title):
        """Viewable top-level windows whose title is exactly title."""
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=self.env,
                           capture_output=True, text=True, timeout=15)
        found = []
        for line in r.stdout.split():
            w = Window(self, int(line))
            try:
                if w.name() == title:
                    found.append(w)
            except Failure:
                pass  # gone meanwhile
        return found

    def wait_window(self, title, timeout=15):
        self.assert_alive()
        return wait_until(f"window {title!r}", lambda: (self.windows(title) or [None])[0], timeout)

    def wait_no_window(self, title, timeout=10):
        wait_until(f"window {title!r} to go", lambda: not self.windows(title), timeout)

    def net_wm_state(self, window):
        """The _NET_WM_STATE atoms of a window (what it asked of the window manager and what it was given)."""
        out = self.run(["xprop", "-id", str(window.wid), "_NET_WM_STATE"], check=False)
        return set(re.findall(r"_NET_WM_STATE_[A-Z_]+", out))

    def stacking(self):
        """Managed client windows, bottom to top (_NET_CLIENT_LIST_STACKING)."""
        out = self.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
        return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", out)]

    def above(self, upper, lower):
        """True when window upper is stacked above window lower."""
        order = self.stacking()
        check(upper.wid in order and lower.wid in order, "windows missing from the stacking list")
        return order.index(upper.wid) > order.index(lower.wid)

    def minimize(self, window):
        self.run(["xdotool", "windowminimize", str(window.wid)])

    def activate(self, window):
        """Asks the window manager to activate a window (a taskbar click): it is brought back when minimised."""
        self.run(["xdotool", "windowactivate", str(window.wid)])

    def close_request(self, window):
        """A taskbar's close: _NET_CLOSE_WINDOW to the window manager, which asks the window to close."""
        if self._grabber is None:
            self._grabber = _Grabber(self.env["DISPLAY"])
        self._grabber.close_window(window.wid)

    def active_window_name(self):
        r = subprocess.run(["xdotool", "getactivewindow", "getwindowname"], env=self.env,
                           capture_output=True, text=True, timeout=15)
        return r.stdout.rstrip("\n") if r.returncode == 0 else None

    def wait_active(self, title, timeout=10):
        wait_until(f"{title!r} to be the active window", lambda: self.active_window_name() == title, timeout)

    # --- input ------------------------------------------------------------------

    # The server handles XTEST events in order, so a move needs no --sync before a click
    # (and --sync can hang when the pointer barely moves).
    def move(self, x, y):
        self.run(["xdotool", "mousemove", str(x), str(y)])

    def click(self, x, y, button=1):
        # mousedown/mouseup: "click" sleeps 100 ms after each click.
        self.run(["xdotool", "mousemove", str(x), str(y), "mousedown", str(button), "mouseup", str(button)])

    def click_in(self, window, x, y, button=1):
        ox, oy = window.client_origin()
        self.click(ox + x, oy + y, button)

    def key(self, name):
        self.run(["xdotool", "key", name])

    def key_hold(self, name, seconds):
        """Holds a key down; the server's auto-repeat sends further presses meanwhile."""
        self.run(["xdotool", "keydown", name])
        try:
            time.sleep(seconds)  # the length of the hold is the input itself
        finally:
            self.run(["xdotool", "keyup", name])

    def wheel(self, down=True, notches=1):
        """One press and release of button 5 (towards the player) or 4 per notch."""
        self.run(["xdotool", "click", "--repeat", str(notches), "--delay", "15", "5" if down else "4"])

    # --- pixels -----------------------------------------------------------------

    def screenshot(self, x=0, y=0, w=SCREEN_W, h=SCREEN_H):
        """Grabs a rectangle of the screen (all of it by default)."""
        if self._grabber is None:
            self._grabber = _Grabber(self.env["DISPLAY"])
        return self._grabber.grab(x, y, w, h)

    def save_screen(self, path):
        self.run(["import", "-window", "root", path], timeout=30)

    # --- accessibility ---------------------------------------------------------

    @property
    def atspi(self):
        if self._atspi is None:
            import pyatspi  # only now: it takes the private buses from the environment
            self._atspi = pyatspi
        return self._atspi

    def app(self):
        """The game's accessible application, found by its process id."""
        # Registrations and removals arrive as bus signals; without a main loop they wait until pumped.
        from gi.repository import GLib
        ctx = GLib.MainContext.default()
        for _ in range(1000):
            if not ctx.iteration(False):
                break
        desktop = self.atspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            try:
                if a is not None and a.get_process_id() == self.game.pid:
                    a.clear_cache()
                    return a
            except Exception:
                continue
        return None

    def _showing(self, acc):
        return acc.getState().contains(self.atspi.STATE_SHOWING)

    def top_levels(self):
        """(role, name, accessible) of the game's top-level windows that are shown."""
        if not self.game_running():
            return []
        app = self.app()
        if app is None:  # not registered yet, or just gone: callers poll
            raise LookupError("the game is not on the accessibility bus")
        result = []
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            if w is not None and self._showing(w):
                result.append((w.getRole(), w.name, w))
        return result

    def descendants(self, acc, depth=0):
        if depth > 12:
            return
        for i in range(acc.childCount):
            c = acc.getChildAtIndex(i)
            if c is None:
                continue
            yield c
            yield from self.descendants(c, depth + 1)

    def text_of(self, acc):
        """What the accessible reads as text: its Text interface when it has one, else its name."""
        try:
            # To the end in one call: a count asked first can be of the text before a change, and the text
            # then read after it ("1" of "11").
            return acc.queryText().getText(0, -1)
        except NotImplementedError:
            return acc.name

    def dump(self, acc, indent=0):
        """A screen reader's view of acc and all below it: one line per accessible with its role, name,
        description, text or value, states that matter, actions and label relations."""
        a = self.atspi
        role, name, desc = acc.getRoleName(), acc.name, acc.description
        parts = [f"{'  ' * indent}[{role}] {name!r}"]
        if desc:
            parts.append(f"desc={desc!r}")
        if "Text" in acc.get_interfaces():
            parts.append(f"text={self.text_of(acc)!r}")
        if "Value" in acc.get_interfaces():
            v = acc.queryValue()
            parts.append(f"value={v.currentValue:g} ({v.minimumValue:g}..{v.maximumValue:g})")
        st = acc.getState()
        flags = [n for n, s in (("showing", a.STATE_SHOWING), ("sensitive", a.STATE_SENSITIVE),
                                ("focused", a.STATE_FOCUSED), ("checked", a.STATE_CHECKED)) if st.contains(s)]
        parts.append("{" + ",".join(flags) + "}")
        try:
            act = acc.queryAction()
            names = [act.getName(i) for i in range(act.nActions)]
            if names:
                parts.append("actions=" + ",".join(names))
        except NotImplementedError:
            pass
        for rel in acc.getRelationSet():
            if rel.getRelationType() in (a.RELATION_LABELLED_BY, a.RELATION_LABEL_FOR):
                kind = "labelled-by" if rel.getRelationType() == a.RELATION_LABELLED_BY else "label-for"
                targets = [rel.getTarget(i).name for i in range(rel.getNTargets())]
                parts.append(f"{kind}={targets!r}")
        lines = [" ".join(parts)]
        for i in range(acc.childCount):
            c = acc.getChildAtIndex(i)
            if c is not None:
                lines.extend(self.dump(c, indent + 1))
        return lines

    def find(self, acc, role, name=None):
        """The first accessible below acc with this role (and name), or None."""
        for c in self.descendants(acc):
            if c.getRole() == role and (name is None or c.name == name):
                return c
        return None

    def do_action(self, acc, action="Press"):
        """Runs an accessible's action by name, as a screen reader does for its user."""
        act = acc.queryAction()
        names = [act.getName(i) for i in range(act.nActions)]
        check(action in names, f"{acc.name!r} has no {action} action, only {names!r}")
        check(act.doAction(names.index(action)), f"{action} on {acc.name!r} was refused")

    def pump(self):
        """Delivers what the buses have sent meanwhile (events, registrations) to this process."""
        from gi.repository import GLib
        ctx = GLib.MainContext.default()
        for _ in range(1000):
            if not ctx.iteration(False):
                break

    def listen(self, event_type):
        """Records events of event_type (e.g. "object:property-change:accessible-description") from now on, as
        (source name, source description) pairs in the returned list, which fills as the bus is pumped."""
        got = []

        def record(event):
            try:
                got.append((event.source.name, event.source.description))
            except Exception:
                got.append((None, None))
        self.atspi.Registry.registerEventListener(record, event_type)
        self._listeners.append((record, event_type))
        return got

    def qt_version(self):
        """The game's Qt release as it tells the accessibility bus, e.g. (6, 4)."""
        app = wait_until("the game on the accessibility bus", self.app, 10)
        return tuple(int(p) for p in app.get_toolkit_version().split(".")[:2])

    def announces(self):
        """Whether the game's Qt makes screen-reader announcements (6.8 on), which a screen reader speaks as
        they are. Before it the game shows a notification of its window instead, spoken with its role."""
        return self.qt_version() >= (6, 8)

    def listen_announcements(self):
        """The texts the game announces from now on, by the route its Qt takes, in the returned list, which
        fills as the bus is pumped."""
        got = []
        if self.announces():
            event_type = "object:announcement"

            def record(event):
                got.append(str(event.any_data))
        else:
            event_type = "object:state-changed:showing"

            def record(event):
                try:
                    if event.detail1 and event.source.getRole() == Role.NOTIFICATION:
                        got.append(event.source.name)
                except Exception:
                    got.append(None)
        self.atspi.Registry.registerEventListener(record, event_type)
        self._listeners.append((record, event_type))
        return got

    def find_top(self, name):
        for role, n, w in self.top_levels():
            if n == name and role not in (Role.DIALOG, Role.ALERT):
                return w
        return None

    def labels(self, window_name):
        """Texts of the labels in the shown top-level window window_name, or None when it is not shown."""
        w = self.find_top(window_name)
        if w is None:
            return None
        return [self.text_of(c) for c in self.descendants(w) if c.getRole() == Role.LABEL]

    def label(self, window_name):
        """The text of the single label of a window (the score, the seconds)."""
        names = self.labels(window_name)
        if names is None:  # pollers try again; others fail on it
            raise LookupError(f"window {window_name!r} is not shown on the accessibility bus")
        check(len(names) == 1, f"window {window_name!r} should hold one label, has {names!r}")
        return names[0]

    def buttons(self, window_name):
        """{caption: enabled} of the push buttons of a shown top-level window."""
        w = self.find_top(window_name)
        check(w is not None, f"window {window_name!r} is not shown on the accessibility bus")
        result = {}
        for c in self.descendants(w):
            if c.getRole() == Role.PUSH_BUTTON:
                result[c.name] = c.getState().contains(self.atspi.STATE_SENSITIVE)
        return result

    def button_center(self, acc):
        comp = acc.queryComponent()
        x, y, w, h = comp.getExtents(self.atspi.DESKTOP_COORDS)
        check(w > 0 and h > 0, f"button {acc.name!r} has no extents")
        return x + w // 2, y + h // 2

    def boxes(self):
        """The shown message and error boxes, in the order the bus lists them."""
        found = []
        for role, name, w in self.top_levels():
            if role not in (Role.DIALOG, Role.ALERT):
                continue
            texts, ok, icon = [], None, None
            for c in self.descendants(w):
                r = c.getRole()
                if r in (Role.LABEL, Role.IMAGE) and c.name in ICON_NAMES:
                    icon = c
                elif r == Role.LABEL and c.name:
                    texts.append(c.name)
                elif r == Role.PUSH_BUTTON and c.name == "OK":
                    ok = c
            # The icon label carries the box's kind as its name; the message is the longest label.
            text = max(texts, key=len) if texts else ""
            found.append(Box(name, text, ok, role, icon))
        return found

    def wait_box(self, timeout=10):
        """Waits for exactly one box to be shown and returns it."""
        def one():
            self.assert_alive()
            b = self.boxes()
            check(len(b) <= 1, f"more than one box open at once: {b!r}")
            return b[0] if b and b[0].ok is not None else None
        return wait_until("a message box", one, timeout)

    def press_ok(self, box, timeout=10):
        """Clicks the box's OK button and waits until its X window is gone. The window tells this box from
        the next one, which may open at once with the same caption and text."""
        before = {w.wid for w in self.windows(box.title)}
        check(before, f"box {box.title!r} has no window")
        x, y = self.button_center(box.ok)
        self.click(x, y)
        wait_until(f"the window of box {box.text[:40]!r} to go",
                   lambda: not self.game_running() or not before & {w.wid for w in self.windows(box.title)},
                   timeout)

    def box_icon(self, box):
        """The standard icon a shown box draws, told by what the box is: "information" or "warning" by the name
        of the box's icon, "error" for the error box (an alert); None while no picture shows where the icon
        stands. Not by its colours: those are one Qt release's (6.8 draws flat icons of its own)."""
        if box.role == Role.ALERT:
            kind = "error"
        elif box.icon is not None:
            kind = ICON_NAMES.get(box.icon.name)
        else:
            return None
        wins = self.windows(box.title)
        if len(wins) != 1:
            return None
        x, y, w, h, _, _ = wins[0].geometry()
        if box.icon is not None:
            ix, iy, iw, ih = box.icon.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        else:  # the error box's icon, unnamed, stands at its top left
            ix, iy, iw, ih = x, y, min(70, w), min(70, h)
        if iw <= 0 or ih <= 0 or ix < x or iy < y or ix + iw > x + w or iy + ih > y + h:
            return None
        shot = self.screenshot(x, y, w, h)
        face = shot.pixel(x + 1, y + h - 2)  # a corner of the box, where nothing is drawn
        drawn = sum(1 for p in shot.region(ix, iy, iw, ih) if max(abs(a - b) for a, b in zip(p, face)) > 48)
        return kind if drawn >= 0.15 * min(iw * ih, 32 * 32) else None

    def expect_box(self, title, icon, text=None, pattern=None, timeout=10):
        """Waits for one box; checks its caption, text (exact, or a regular expression) and icon."""
        box = self.matching_box(title, text, pattern, timeout)
        wait_until(f"the {icon} icon in box {title!r}", lambda: self.box_icon(box) == icon, 3)
        return box

    def matching_box(self, title, text=None, pattern=None, timeout=10):
        """Waits for one box; checks its caption and text (exact, or a regular expression)."""
        box = self.wait_box(timeout)
        check(box.title == title, f"box titled {box.title!r}, expected {title!r}: {box!r}")
        if text is not None:
            check(box.text == text, f"box text {box.text!r}, expected {text!r}")
        if pattern is not None:
            check(re.fullmatch(pattern, box.text), f"box text {box.text!r} does not match {pattern!r}")
        return box

    def wait_exit_without_box(self, timeout=10):
        """Waits for the game to end, failing if any box opens meanwhile."""
        deadline = time.monotonic() + timeout
        while self.game_running():
            check(time.monotonic() < deadline, f"the game did not end within {timeout} s")
            try:
                opened = self.boxes()
            except LookupError:
                opened = []  # leaving the bus while ending
            check(not opened, f"a box opened while the game was ending: {opened!r}")
            time.sleep(POLL)
        check(self.game.returncode == 0, f"the game ended with status {self.game.returncode}")


_PID_NAMESPACE = None


def pid_namespace_prefix():
    """The command prefix that runs a program as the first process of a PID namespace of its own, with its own
    /proc, or () where this machine allows none. Orca's launcher refuses to start beside any other process named
    orca of the same user (it asks pgrep); in a namespace of its own it sees only itself. Root unshares at once;
    another user maps itself to itself, so that D-Bus still sees its own uid. A shell is the namespace's first
    process and the program its child: the first process ignores the signals it sends itself, and Orca ends
    itself with SIGKILL when its shutdown hangs."""
    global _PID_NAMESPACE
    if _PID_NAMESPACE is None:
        _PID_NAMESPACE = ()
        tail = ["--pid", "--fork", "--mount-proc", "--kill-child", "sh", "-c", '"$@"; exit $?', "sh"]
        for prefix in (["unshare"] + tail, ["unshare", "--map-current-user"] + tail):
            try:
                if subprocess.run(prefix + ["true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                  timeout=10).returncode == 0:
                    _PID_NAMESPACE = tuple(prefix)
                    break
            except (OSError, subprocess.TimeoutExpired):
                break
    return _PID_NAMESPACE


class OrcaSession(Session):
    """A Session with Orca running, as a blind player has it: default settings, a private home, and a speech
    server that answers at once and plays into nothing. Orca writes every phrase it speaks to its debug file
    (lines "SPEECH OUTPUT: '…'"), through a buffer: spoken() stops Orca and then reads them."""

    def __enter__(self):
        super().__enter__()
        try:
            self._start_orca()
        except BaseException:
            self._teardown()
            raise
        return self

    def _start_orca(self):
        home = os.path.join(self.tmp, "home")
        speechd = os.path.join(home, ".config", "speech-dispatcher")
        os.makedirs(speechd)
        with open(os.path.join(home, ".asoundrc"), "w", encoding="utf-8") as f:
            f.write("pcm.!default { type null }\n")
        # Speech plays into nothing, or, on a desktop with a sound server, into that server.
        pulse = self.env.get("PULSE_SERVER")
        output = f'AudioOutputMethod "pulse"\nAudioPulseServer "{pulse}"\n' if pulse else 'AudioOutputMethod "alsa"\n'
        with open(os.path.join(speechd, "speechd.conf"), "w", encoding="utf-8") as f:
            f.write(output +
                    'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                    'DefaultModule espeak-ng\n'
                    f'LogDir "{self.tmp}"\n')
        # The game is started later with this environment too: one home for the whole desktop.
        self.env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), GSETTINGS_BACKEND="memory")
        prefs = os.path.join(self.tmp, "orca-prefs")
        os.mkdir(prefs)
        self.orca_log = os.path.join(self.tmp, "orca-debug.out")
        self.orca_output = os.path.join(self.tmp, "orca.log")
        # In a PID namespace the speech server Orca starts ends with Orca, and its pid file holds a pid of
        # that namespace, which must not be signalled from here.
        self.orca_namespaced = bool(pid_namespace_prefix())
        with open(self.orca_output, "wb") as out:
            self.orca = self._spawn("orca", [*pid_namespace_prefix(), "orca", "-u", prefs, "--debug-file",
                                             self.orca_log], stdout=out, stderr=subprocess.STDOUT)
        self._spoken = None

        def orca_listening():
            if self.orca.poll() is not None:
                with open(self.orca_output, encoding="utf-8", errors="replace") as f:
                    said = f.read().strip()
                raise Failure(f"Orca ended at start (status {self.orca.returncode}); its output:\n"
                              f"{said or '(nothing)'}")
            self.pump()
            desktop = self.atspi.Registry.getDesktop(0)
            return any(a is not None and a.name == "orca" for a in
                       (desktop.getChildAtIndex(i) for i in range(desktop.childCount)))
        wait_until("Orca on the accessibility bus", orca_listening, 30, interval=0.1)

    ORCA_STOPS = 10  # s Orca gets to end on SIGTERM before it is killed

    def spoken(self):
        """Stops Orca (once) and returns what it spoke, in order. An Orca that hangs on its way out is killed:
        that is the screen reader's fault, not the game's, and it is reported as such; what it had not yet
        written to its debug file is then missing, which only a scenario that judges the speech notices."""
        if self._spoken is None:
            if self.orca.poll() is None:
                # The whole group: unshare and the shell hold SIGTERM back and wait for Orca, which takes it.
                os.killpg(self.orca.pid, signal.SIGTERM)
                try:
                    self.orca.wait(timeout=self.ORCA_STOPS)
                except subprocess.TimeoutExpired:
                    print(f"  environment: Orca did not stop within {self.ORCA_STOPS} s of SIGTERM and was killed; "
                          f"the end of its speech log may be missing")
                    try:
                        os.killpg(self.orca.pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
                    self.orca.wait(timeout=10)
            self._stop_speech_server()
            check(os.path.exists(self.orca_log), "Orca wrote no debug file")
            with open(self.orca_log, encoding="utf-8", errors="replace") as f:
                text = f.read()
            self._spoken = re.findall(r" - SPEECH OUTPUT: '(.*)'\s*(?:\{[^\n]*\})?\s*$", text, re.M)
        return self._spoken

    def _stop_speech_server(self):
        """The speech server Orca started left Orca's process group; its pid file names it."""
        if self.orca_namespaced:
            return
        pidfile = os.path.join(self.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "pid", "speech-dispatcher.pid")
        try:
            with open(pidfile, encoding="ascii") as f:
                os.kill(int(f.read().strip()), signal.SIGTERM)
        except (OSError, ValueError):
            pass

    def keep_artifacts(self):
        super().keep_artifacts()
        log = getattr(self, "orca_log", None)
        try:
            self.spoken()  # Orca stopped, so its file is complete
        except Exception as e:
            print(f"  (Orca: {e})")
        if log and os.path.exists(log):
            shutil.copy(log, os.path.join(self.artifact_dir, "orca-debug.out"))
        output = getattr(self, "orca_output", None)
        if output and os.path.exists(output):
            shutil.copy(output, os.path.join(self.artifact_dir, "orca.log"))

    def _teardown(self):
        if getattr(self, "orca", None) is not None:
            self._stop_speech_server()
            if self.orca_namespaced and self.orca.poll() is None:
                # The namespace first (its first process takes Orca with it), so that unshare reaps it:
                # killed together, Orca would wait as a zombie for the system's init, and every other Orca
                # of this user would refuse to start meanwhile.
                try:
                    with open(f"/proc/{self.orca.pid}/task/{self.orca.pid}/children", encoding="ascii") as f:
                        for pid in f.read().split():
                            os.kill(int(pid), signal.SIGKILL)
                    self.orca.wait(timeout=10)
                except (OSError, ValueError, subprocess.TimeoutExpired):
                    pass
        super()._teardown()
