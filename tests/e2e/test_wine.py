"""The Windows build under Wine: both games played from their zips on Xvfb with real input; their installers, silently."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Run: python3 tests/e2e/run.py wine [SCENARIO...] --bin build/windows --artifacts DIR
# --bin names the folder that holds the zips and installers (scripts/windows writes them). Wine has no
# accessibility bus, so boxes are told by their window titles and answered with Enter (OK is their default
# button), and the score by its pixels. The screenshots go to DIR/wine/. The games' scenarios share a prefix,
# DIR/wineprefix; the installer scenarios each have a fresh one of their own.

import getpass
import glob
import hashlib
import os
import re
import shutil
import subprocess
import tempfile
import time
import zipfile

import shelllink
import sound
import test_boltwhirl as bolt
import test_mouse as mouse
from harness import Failure, Session, check, holds, wait_until
from test_sound import cues_back_after_server, judge_round, next_cue, watch_round


WINE_FIRST_STREAM = 2.5  # s after a program's first stream appears until Wine feeds it to the server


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
        # What wineboot makes, once per folder of artifacts; nothing runs in it. Copying it takes a fraction of a
        # second where wineboot takes ten.
        self.pristine = os.path.abspath(os.path.join(artifacts, "wineprefix-pristine"))

    def wine_env(self):
        """The environment of a Windows program in this session's prefix, made on first use."""
        # No menu builder: a shortcut stays a Windows shortcut, not an entry in the host's menus.
        env = dict(self.env, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d")
        if not os.path.exists(os.path.join(self.prefix, ".ready")):
            if not os.path.exists(os.path.join(self.pristine, ".ready")):
                shutil.rmtree(self.pristine, ignore_errors=True)  # a start that was cut short
                os.makedirs(os.path.dirname(self.pristine), exist_ok=True)  # Wine makes the prefix, not its parent
                made = dict(env, WINEPREFIX=self.pristine)
                r = subprocess.run(["wineboot", "-i"], env=made, capture_output=True, timeout=120)
                check(r.returncode == 0, f"wineboot could not make the prefix {self.pristine}: "
                                         f"{r.stderr.decode(errors='replace')[-400:]}")
                subprocess.run(["wineserver", "-w"], env=made, timeout=60)  # everything written
                open(os.path.join(self.pristine, ".ready"), "w").close()
            shutil.rmtree(self.prefix, ignore_errors=True)
            shutil.copytree(self.pristine, self.prefix, symlinks=True)
        return env

    def start_game(self, binary, cwd, wrapper=()):
        env = self.wine_env()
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
    def __init__(self, session, folder, exe="mouse.exe"):
        super().__init__(session, exe, cwd=folder)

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
    def __init__(self, session, folder, exe="boltwhirl.exe"):
        self.s = session
        session.start_game(exe, folder)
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


class WineSoundSession(WineSession, sound.SoundSession):
    """The Wine session with the private sound server: Wine's PulseAudio driver plays into its null sink."""

    def __enter__(self):
        check(sound.missing() is None, f"cannot listen: {sound.missing()}")
        return super().__enter__()

    def screen_reader(self, on):
        """Sets the prefix's screen reader flag where Windows keeps it (SPI_SETSCREENREADER with SPIF_UPDATEINIFILE
        writes it there too), for the programs started after."""
        r = subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Accessibility\Blind Access", "/v", "On",
                            "/t", "REG_SZ", "/d", "1" if on else "0", "/f"],
                           env=self.wine_env(), capture_output=True, timeout=60)
        check(r.returncode == 0, f"wine reg add failed: {r.stderr.decode(errors='replace')[-400:]}")

    def game_said(self):
        """What the game wrote, less the lines of Wine's own launcher."""
        with open(os.path.join(self.tmp, "game.log"), encoding="utf-8", errors="replace") as f:
            return [line for line in f.read().splitlines() if line.strip() and not WINE_LAUNCHER.search(line)]


# Debian's wine launcher speaks of the 32-bit half it lacks; nothing of the game.
WINE_LAUNCHER = re.compile(r"wine32 is missing|multiarch needs to be enabled|dpkg --add-architecture|apt-get install wine32")


def fastest_pace(s, g):
    """СЛОЖНОСТЬ: the slider (it has the focus) to its hard end, 100 ms, and OK (Enter)."""
    g.press("СЛОЖНОСТЬ")
    s.wait_window(mouse.DIFFICULTY_TITLE)
    s.wait_active(mouse.DIFFICULTY_TITLE)
    s.key("End")
    s.key("Return")
    s.wait_no_window(mouse.DIFFICULTY_TITLE)
    s.wait_active(mouse.TITLE)


def arrowlarkCuesByEar(s, binary):
    """The screen reader flag on: at 500 ms and at 100 ms, nine in ten changes of the lit arrow heard as the cue of
    their direction within 150 ms, half of them within 30 ms; the ticks keep their pace at 100 ms while the cues
    play. The game's stream ended by the server, then the server killed and started again: each time the game
    sees its device gone, says so once, and the cues are heard again within 5 s. The default output changed: the
    cues follow it. Then the game closed in a round at 100 ms, cues sounding: status 0, nothing more said."""
    folder = unzipped(s, binary, "arrowlark", "mouse.exe")
    s.screen_reader(True)
    g = Arrowlark(s, folder)
    # Wine 8 feeds a program's first stream to PulseAudio only 1.6-1.9 s after it starts (the server plays the
    # first 12 ms, then waits on data Wine holds); a cue given meanwhile is lost or late, whatever the game does.
    # A player hears the window read first: the round begins once that time is over.
    wait_until("the game's sound stream", lambda: s.game_streams("wine64"), 5, interval=0.05)
    time.sleep(WINE_FIRST_STREAM)
    rec = s.record()
    for pace, fast in (("500 ms", False), ("100 ms", True)):
        if fast:
            fastest_pace(s, g)
        t0 = time.monotonic()
        g.press("СТАРТ")
        changes = watch_round(g, 3 if fast else 8, at_least=20 if fast else 10)
        g.press("СТОП")
        stopped = time.monotonic()
        time.sleep(rec.SETTLED + 0.2)
        offsets = judge_round(rec, changes, t0, stopped + 0.2, pace)
        # Under Wine the window shows a tick 10-40 ms after its cue sounds: a cue ahead of first sight is the
        # screen's lag. What the player must not meet is a cue behind the arrow.
        median = offsets[len(offsets) // 2]
        check(median <= 0.030, f"{pace}: the median cue started {median * 1000:.0f} ms after the change")
        if fast:
            # A tick may light the same arrow again: a gap of two ticks counts as two of half its length.
            gaps = [b[0] - a[0] for a, b in zip(changes, changes[1:])]
            per_tick = sorted(x / max(1, round(x / 0.1)) for x in gaps)
            gap = per_tick[len(per_tick) // 2]
            print(f"  100 ms: {len(gaps)} gaps between changes, {gap * 1000:.1f} ms a tick (median)")
            check(0.095 <= gap <= 0.105, f"at 100 ms the ticks came a median {gap * 1000:.1f} ms apart")

    # The device lost, twice, as a mixer or a crash loses it: the game opens a new stream on the default output.
    g.press("СТАРТ")
    next_cue(rec, time.monotonic(), 5)
    killed = time.monotonic()
    for stream in s.game_streams("wine64"):
        s.kill_stream(stream)
    cue = next_cue(rec, killed, 8)
    print(f"  the game's stream ended by the server: the next cue {cue.start - killed:.3f} s later")
    check(cue.start - killed < 5, f"after its stream was ended the next cue came {cue.start - killed:.3f} s later")
    cues_back_after_server(s)
    g.press("СТОП")

    # The default output changed, as a desktop's sound settings change it: the cues go to the new one alone.
    s.add_sink("other")
    rec = s.record(sink="other")
    streams = s.run(["pactl", "list", "short", "sink-inputs"]).split()[:1]  # the game's: it runs or rests
    s.set_default_sink("other")
    moved = time.monotonic()
    # Closed mid-round: the farewell box comes while the ticks go on; its OK ends the program under a cue.
    g.press("СТАРТ")
    wait_until("a cue on the new default output", lambda: sound.sounds(rec, time.monotonic() - 0.5, time.monotonic()),
               5, interval=0.05)
    now = [line.split()[:2] for line in s.run(["pactl", "list", "short", "sink-inputs"]).splitlines()]
    other = [line.split()[0] for line in s.run(["pactl", "list", "short", "sinks"]).splitlines() if "\tother\t" in line]
    print(f"  the default output changed: a cue on it {time.monotonic() - moved:.1f} s after; streams before "
          f"{streams}, after (stream, sink) {now}")
    check([sink for _, sink in now] == other, f"the game's stream is not on the new default output alone: {now}")
    s.key("alt+F4")
    s.box("Warning")
    s.answer("Warning")
    s.wait_exit()
    ended = time.monotonic()
    time.sleep(rec.SETTLED + 0.2)
    last = max((x.start for x in sound.sounds(rec, ended - 1, ended + 0.3)), default=None)
    print(f"  closed mid-round: the last cue began {(ended - last) * 1000 if last else float('nan'):.0f} ms "
          f"before the end was seen")
    check(last is not None, "no cue sounded in the last second before the game ended")
    said = s.game_said()
    check(len(said) == 2 and all("no sound cues" in x and "the device went away" in x for x in said),
          f"the game wrote {said[:5]!r}, not the loss of its device once for each loss")


def arrowlarkSilentWithoutScreenReader(s, binary):
    """The screen reader flag off: a round at 500 ms makes no sound, and the game opens no stream."""
    folder = unzipped(s, binary, "arrowlark", "mouse.exe")
    s.screen_reader(False)
    g = Arrowlark(s, folder)
    rec = s.record()
    t0 = time.monotonic()
    g.press("СТАРТ")
    changes = watch_round(g, 3, at_least=2)
    g.press("СТОП")
    time.sleep(rec.SETTLED + 0.2)
    heard = sound.sounds(rec, t0, time.monotonic())
    streams = s.run(["pactl", "list", "short", "sink-inputs"]).strip()
    print(f"  {len(changes)} arrow changes seen, {len(heard)} sounds, sink inputs: {streams or 'none'}")
    check(len(changes) >= 2, f"the round showed only {len(changes)} changes")
    check(not heard, f"sound without a screen reader: {heard[:5]!r}")
    check(not streams, f"a stream plays into the sink without a screen reader: {streams}")
    s.key("alt+F4")
    s.answer("Warning")
    s.wait_exit()


arrowlarkCuesByEar.session = arrowlarkSilentWithoutScreenReader.session = WineSoundSession

UNINSTALL = r"Software\Microsoft\Windows\CurrentVersion\Uninstall"
GAMES = {"arrowlark": ("Arrowlark", "mouse.exe"), "boltwhirl": ("Болтокрут", "boltwhirl.exe")}  # name, program


class InstallerSession(WineSession):
    """A prefix of its own, made fresh: an install meets nothing of an earlier one. Its server stays up for the
    session: without that, each of the scenario's dozen Wine commands would start the server and Wine's services
    anew, a second or three each."""

    def __enter__(self):
        super().__enter__()
        self.prefix = os.path.join(self.tmp, "wineprefix")
        return self

    def wine_env(self):
        fresh = not os.path.exists(os.path.join(self.prefix, ".ready"))
        env = super().wine_env()
        if fresh:
            subprocess.run(["wineserver", "-p"], env=env, timeout=30, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return env

    def programs(self):
        """The programs running in this prefix, but for the server and Wine's own (those in C:\\windows)."""
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    if b"WINEPREFIX=" + self.prefix.encode() + b"\0" not in b"\0" + f.read():
                        continue
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    program = f.read().split(b"\0")[0].decode(errors="replace")
            except OSError:
                continue  # gone, or not ours
            if not os.path.basename(program).startswith("wineserver") and not program.lower().startswith("c:\\windows\\"):
                found.append(program)
        return found

    def run_wine(self, argv, timeout=120):
        """Runs a Wine command to its end: its status and what it printed. The output goes through a file, since
        the services a command starts stay with the server and keep the descriptors they were born with."""
        with tempfile.TemporaryFile() as out:
            status = subprocess.run(argv, env=self.wine_env(), stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT, timeout=timeout).returncode
            out.seek(0)
            return status, out.read().decode(errors="replace")

    def wine(self, *argv, timeout=120):
        return self.run_wine(["wine", *argv], timeout)[0]

    def host_path(self, path):
        """Where a path on the prefix's drive C: lies on the host."""
        check(path[:3].upper() == "C:\\", f"{path!r} is not on drive C:")
        return os.path.join(self.prefix, "drive_c", *path[3:].split("\\"))

    def registry(self, key):
        """The values of a registry key, or None when there is none. reg export writes UTF-16, where reg query
        prints the console's code page, which has no Cyrillic here."""
        out = os.path.join(self.tmp, "key.reg")
        status, said = self.run_wine(["wine", "reg", "export", key, "Z:" + out.replace("/", "\\"), "/y"])
        if status != 0:
            said = said.strip()
            if "unable to find" in said.lower():
                return None
            raise Failure(f"reg export {key} ended with status {status}: {said[-400:]!r}")
        text = open(out, "rb").read().decode("utf-16").replace("\r\n", "\n")
        return {name: int(value[6:], 16) if value.startswith("dword:") else re.sub(r"\\(.)", r"\1", value[1:-1])
                for name, value in re.findall(r'^"([^"]*)"=(.*)$', text, re.M)}


def release(binary, game):
    """The game's zip that scripts/windows made beside its installer: the version and every file (its path
    below the folder: its bytes' digest, its size)."""
    zips = glob.glob(os.path.join(binary, f"{game}-*-win64.zip"))
    check(len(zips) == 1, f"one {game} zip in {binary}, found {zips}")
    version = re.fullmatch(rf"{game}-(.+)-win64\.zip", os.path.basename(zips[0])).group(1)
    with zipfile.ZipFile(zips[0]) as z:
        files = {i.filename.split("/", 1)[1]: (hashlib.sha256(z.read(i)).hexdigest(), i.file_size)
                 for i in z.infolist() if not i.is_dir()}
    return version, files


def files_below(folder):
    return {os.path.relpath(os.path.join(d, f), folder).replace(os.sep, "/") for d, _, fs in os.walk(folder) for f in fs}


def install(s, binary, game, *options):
    setups = glob.glob(os.path.join(binary, f"{game}-*-win64-setup.exe"))
    check(len(setups) == 1, f"one {game} installer in {binary}, found {setups}")
    s.wine_env()  # the prefix, made before the clock starts
    started = time.monotonic()
    command = [os.path.basename(setups[0]), "/S", *options]
    status = s.wine(setups[0], *command[1:])
    check(status == 0, f"{' '.join(command)} ended with status {status}")
    print(f"  {' '.join(command)}: installed in {time.monotonic() - started:.1f} s")


def check_installed(s, binary, game, hive, folder, start_menu):
    """folder holds the zip's files byte for byte and the uninstaller, nothing else; the uninstall entry has its
    fields; the Start-menu shortcut starts the program in its folder. Returns the shortcut."""
    name, program = GAMES[game]
    version, files = release(binary, game)
    host = s.host_path(folder)
    expected = set(files) | {"uninstall.exe"}
    found = files_below(host)
    check(found == expected, f"{folder}: missing {sorted(expected - found)}, not in the zip {sorted(found - expected)}")
    for path, (digest, _) in files.items():
        with open(os.path.join(host, path), "rb") as f:
            check(hashlib.sha256(f.read()).hexdigest() == digest, f"{folder}: {path} differs from the zip's")

    key = s.registry(f"{hive}\\{UNINSTALL}\\net.zorvane.{game}")
    check(key is not None, f"no uninstall entry for {game} in {hive}")
    uninstaller = f'"{folder}\\uninstall.exe"'
    want = {"DisplayName": name, "Publisher": "Zorvane", "DisplayVersion": version,
            "DisplayIcon": f"{folder}\\{program},0", "InstallLocation": folder, "UninstallString": uninstaller,
            "QuietUninstallString": uninstaller + " /S",
            "EstimatedSize": -(-sum(size for _, size in files.values()) // 1024)}
    wrong = {k: key.get(k) for k, v in want.items() if key.get(k) != v}
    check(not wrong, f"uninstall entry of {game}: {wrong}, expected {want}")

    link = shelllink.read(s.host_path(f"{start_menu}\\{name}.lnk"))
    check((link.target, link.working_dir, link.arguments) == (f"{folder}\\{program}", folder, ""),
          f"{name}.lnk starts {link.target!r} {link.arguments!r} in {link.working_dir!r}")
    return link


def uninstall(s, hive, game):
    """Runs the entry's quiet uninstall as Windows would. It returns at once: the uninstaller works from a copy
    of itself in the temporary folder, so the test waits for every program of the prefix to end."""
    quiet = s.registry(f"{hive}\\{UNINSTALL}\\net.zorvane.{game}")["QuietUninstallString"]
    program, options = re.fullmatch(r'"([^"]+)"\s*(.*)', quiet).groups()
    started = time.monotonic()
    check(s.wine(program, *options.split()) == 0, f"{quiet} failed")
    try:
        wait_until("every program of the prefix to end", lambda: not s.programs(), 60)
    except Failure:
        raise Failure(f"the uninstaller of {game} still ran 60 s after it was started: {s.programs()}")
    print(f"  {game} uninstalled silently in {time.monotonic() - started:.1f} s")


def installForOneUser(s, binary):
    """Both games side by side for this user (/CurrentUser: under Wine every program holds an administrator's
    token), each started as its shortcut starts it and played; Arrowlark uninstalled with a player's file in
    its folder, which stays while all the installer wrote goes, and Болтокрут untouched."""
    profile = f"C:\\users\\{getpass.getuser()}"
    start_menu = profile + r"\AppData\Roaming\Microsoft\Windows\Start Menu\Programs"
    folders = {game: f"{profile}\\AppData\\Local\\Programs\\{name}" for game, (name, _) in GAMES.items()}
    for game in GAMES:
        install(s, binary, game, "/CurrentUser")
    links = {game: check_installed(s, binary, game, "HKCU", folders[game], start_menu) for game in GAMES}
    for game in GAMES:
        check(s.registry(f"HKLM\\{UNINSTALL}\\net.zorvane.{game}") is None, f"{game}: an all-users entry too")

    # Arrowlark reads its arrows from its working folder: a lit arrow after СТАРТ shows they were found.
    g = Arrowlark(s, s.host_path(links["arrowlark"].working_dir), links["arrowlark"].target)
    g.press("СТАРТ")
    g.wait_lit(timeout=5)
    s.shot("installed-arrowlark-round")
    g.press("СТОП")
    s.key("alt+F4")
    s.answer("Warning")
    s.wait_exit()
    g = Boltwhirl(s, s.host_path(links["boltwhirl"].working_dir), links["boltwhirl"].target)
    s.wait_active(bolt.MENU)
    s.shot("installed-boltwhirl-menu")
    g.press_menu("Выход")
    s.answer("Warning")
    s.wait_exit()

    host = s.host_path(folders["arrowlark"])
    with open(os.path.join(host, "notes.txt"), "w") as f:
        f.write("the player's own file")
    uninstall(s, "HKCU", "arrowlark")
    left = sorted(os.path.relpath(os.path.join(d, n), host) for d, ds, fs in os.walk(host) for n in ds + fs)
    check(left == ["notes.txt"], f"the Arrowlark folder holds {left} after the uninstall, not just the player's file")
    check(s.registry(f"HKCU\\{UNINSTALL}\\net.zorvane.arrowlark") is None, "the uninstall entry is still there")
    check(not os.path.exists(s.host_path(start_menu + r"\Arrowlark.lnk")), "the shortcut is still there")
    check_installed(s, binary, "boltwhirl", "HKCU", folders["boltwhirl"], start_menu)


def installForAllUsers(s, binary):
    """Elevated, as every program is under Wine: Program Files, the machine's uninstall entry and Start menu. A
    second install into another folder (/D=) replaces the first; a third, given no folder, replaces the second in
    its folder; a silent uninstall then leaves nothing."""
    start_menu = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs"
    first, second = r"C:\Program Files\Arrowlark", r"C:\Games\Arrowlark"
    install(s, binary, "arrowlark")
    check_installed(s, binary, "arrowlark", "HKLM", first, start_menu)
    install(s, binary, "arrowlark", "/D=" + second)
    check(not os.path.exists(s.host_path(first)), f"{first} is still there after the install into {second}")
    check_installed(s, binary, "arrowlark", "HKLM", second, start_menu)
    check(s.registry(f"HKCU\\{UNINSTALL}\\net.zorvane.arrowlark") is None, "a per-user entry too")
    install(s, binary, "arrowlark")
    check(not os.path.exists(s.host_path(first)), f"the third install went to {first}, not to the earlier folder")
    check_installed(s, binary, "arrowlark", "HKLM", second, start_menu)
    uninstall(s, "HKLM", "arrowlark")
    check(not os.path.exists(s.host_path(second)), f"{second} is still there after the uninstall")
    check(s.registry(f"HKLM\\{UNINSTALL}\\net.zorvane.arrowlark") is None, "the uninstall entry is still there")
    check(not os.path.exists(s.host_path(start_menu + r"\Arrowlark.lnk")), "the shortcut is still there")


installForOneUser.session = installForAllUsers.session = InstallerSession
SESSION = WineSession
SCENARIOS = {"arrowlark": arrowlark, "boltwhirl": boltwhirl, "sessionEnd": sessionEnd,
             "arrowlarkCuesByEar": arrowlarkCuesByEar,
             "arrowlarkSilentWithoutScreenReader": arrowlarkSilentWithoutScreenReader,
             "installForOneUser": installForOneUser, "installForAllUsers": installForAllUsers}
