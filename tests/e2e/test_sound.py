"""End-to-end scenarios by ear: the cues both games play while a screen reader runs, heard on a private sound
server's null sink together with the screen reader's speech, and the silence without one."""
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later

import math
import os
import shutil
import signal
import time

import test_boltwhirl as bw
import test_mouse as mo
from harness import check, wait_until
from sound import PEAK, RATE, OrcaSoundSession, SoundSession, clicks, largest_steps, missing, near, sounds

DIRECTIONS = ["up", "left", "down", "right"]
MATCH = 0.150  # a change of the lit arrow on screen and its cue, at most this far apart (s)
WATCH_PAUSE = 0.004  # between two grabs of the screen while a round is watched (s)
SPEECH_ENDS = 1.5  # after СТОП, the last speech within this (s)


def SKIPPED():
    return missing() or (None if shutil.which("orca") else "orca is not installed (scripts/setup --test installs it)")


def arrow_of(snd):
    """The direction a sound is the cue of, or None: left and right wholly from their side, up and down from the
    middle, up the higher."""
    if not 40 <= snd.ms <= 80:
        return None
    loud = max(snd.left, snd.right)
    # Left and right are told by their side alone (both are the same note); up and down by pitch, which needs
    # a steady tone.
    if snd.right < 0.05 * loud:
        return 1
    if snd.left < 0.05 * loud:
        return 3
    if snd.steady and abs(snd.left - snd.right) < 0.1 * loud:
        return 0 if near(snd.pitch, 880) else 2 if near(snd.pitch, 440) else None
    return None


SPEECH_BEGINS = 5.0  # a screen reader that has said nothing this long after `after` has nothing to say (s)


def quiet_for(rec, seconds, timeout, after=None):
    """Waits until nothing has sounded for the last `seconds` (speech of a window, say); bounded by timeout.
    With `after` (a monotonic time), something must have sounded since then first: on a busy machine the speech
    of a window that just opened can take longer than `seconds` to begin. A screen reader that says nothing at
    all within SPEECH_BEGINS (one hung on the way to its speech server) is the environment's fault, not the
    game's: the quiet it leaves is taken as it is, and said."""
    def still():
        now = time.monotonic() - rec.SETTLED  # what may still be on its way is not yet silence
        if after is not None and not sounds(rec, after, now):
            if now - after < SPEECH_BEGINS:
                return False
            print(f"  environment: nothing sounded within {SPEECH_BEGINS:.0f} s of the window's change (the screen "
                  f"reader said nothing)")
            return True
        return now - rec.start() > seconds and not sounds(rec, now - seconds, now)
    wait_until(f"{seconds} s without sound", still, timeout, interval=0.2)


def watch_round(game, seconds, at_least=0):
    """The changes of the lit arrow on screen for a while: (monotonic time first seen, direction). A new direction
    counts once two grabs in a row show it, so a grab taken while a tick's repaint is under way adds none. With
    at_least, watches on (up to 6 s more) until that many changes were seen: a tick may light the same arrow again,
    and a few ticks in a row often do."""
    changes, last, candidate = [], None, None
    begun = time.monotonic()
    while (time.monotonic() < begun + seconds
           or len(changes) < at_least and time.monotonic() < begun + seconds + 6):
        # A grab every few milliseconds, not as fast as the X server gives them: on 2 cores a watcher that never
        # rests takes one of them, with part of the other for the X server, from the game it listens to.
        time.sleep(WATCH_PAUSE)
        d = game.lit()
        seen = time.monotonic()
        if d is None or d == last:
            candidate = None
            continue
        if candidate is None or candidate[1] != d:
            candidate = (seen, d)
            continue
        if last is not None:
            changes.append(candidate)
        last, candidate = d, None
    return changes


def judge_round(rec, changes, t0, t1, pace):
    """Checks that at least 90 % of the changes have a cue of the same direction within MATCH; prints figures and
    returns the matched cues' start minus first sight, in order (s)."""
    heard = [(snd, arrow_of(snd)) for snd in sounds(rec, t0, t1, each_note=True)]
    cues = [(snd.start, d) for snd, d in heard if d is not None]
    others = [snd for snd, d in heard if d is None]
    offsets, missed = [], []
    for seen, d in changes:
        near_cues = [start - seen for start, c in cues if c == d and abs(start - seen) <= MATCH]
        if near_cues:
            offsets.append(min(near_cues, key=abs))
        else:
            missed.append((round(seen - t0, 3), DIRECTIONS[d]))
    offsets.sort()
    ms = [round(x * 1000) for x in offsets]
    print(f"  {pace}: the round began {t0 - rec.start():.3f} s into the recording; "
          f"{len(changes)} changes on screen, {len(cues)} cues heard, {len(others)} other sounds; "
          f"{len(offsets)} changes matched; cue start minus first sight (ms): min {ms[0] if ms else '-'}, "
          f"median {ms[len(ms) // 2] if ms else '-'}, 95th percentile {ms[int(len(ms) * 0.95)] if ms else '-'}, "
          f"max {ms[-1] if ms else '-'}")
    if others:
        print(f"    other sounds: {others[:6]!r}")
    check(len(changes) >= 4, f"{pace}: only {len(changes)} changes of the lit arrow seen")
    check(len(offsets) >= 0.9 * len(changes),
          f"{pace}: {len(missed)} of {len(changes)} changes had no cue of their direction within "
          f"{MATCH * 1000:.0f} ms: {missed[:8]!r}")
    return offsets


def judge_stop(s, rec, own, stopped, pace):
    """No cue from 0.3 s after СТОП on (the game's own stream), and nothing at all from SPEECH_ENDS on (the sink's
    mix): the screen reader's speech is over too. On PipeWire speech-dispatcher's next phrase after a cut one can
    come seconds late (through pipewire-pulse, as Debian 13 runs it): there, late speech with the game's stream
    silent is the environment's, and said."""
    cues = sounds(own, stopped + 0.3, stopped + SPEECH_ENDS + 1.5)
    check(not cues, f"{pace}: the game played on after СТОП: {cues!r}")
    late = sounds(rec, stopped + SPEECH_ENDS, stopped + SPEECH_ENDS + 1.5)
    last = sounds(rec, stopped, stopped + SPEECH_ENDS + 1.5)
    end = max((snd.start + snd.ms / 1000 - stopped for snd in last), default=0)
    print(f"  {pace}: the last sound after СТОП ended {end:.2f} s after it")
    if late and s.server == "pipewire":
        print(f"  environment: {pace}: the screen reader still spoke {late[0].start - stopped:.2f} s after СТОП "
              f"(late speech on PipeWire), the game silent")
        return
    check(not late, f"{pace}: sound more than {SPEECH_ENDS} s after СТОП: {late!r}")


def mouseCuesByEar(s, binary):
    """Rounds at 500 ms and at 100 ms with Orca: every change of the lit arrow has its cue within 150 ms (left from
    the left, right from the right, up above down in the middle); after СТОП all sound ends within 1.5 s."""
    game = mo.Game(s, binary)
    rec = s.record()
    own = s.record(binary)  # the game's stream alone, for clicks: speech has steps of its own
    # Orca presents the window: its speech may begin a second or more after the window shows on a busy machine.
    quiet_for(rec, 1.0, 15, after=rec.start())
    median, p95 = rec.alignment()
    for pace, position in (("500 ms", None), ("100 ms", 4)):
        if position is not None:
            asked = time.monotonic()
            game.set_difficulty(position)
            quiet_for(rec, 1.0, 15, after=asked)  # Orca reads the difficulty window and the main window again
        t0 = time.monotonic()
        game.press("СТАРТ")
        changes = watch_round(game, 8 if position is None else 3)
        game.press("СТОП")
        stopped = time.monotonic()
        wait_until("СТОП to take", lambda: not game.buttons_enabled()["СТОП"], 5)
        time.sleep(SPEECH_ENDS + 1.6)
        # Matched on the game's own stream, which the sink mixes as it is: speech that falls on a cue (Orca's
        # next phrase can come seconds late on PipeWire) cannot hide it there.
        judge_round(own, changes, t0, stopped, pace)
        judge_stop(s, rec, own, stopped, pace)
        judge_clicks(s, own, t0, stopped + 0.5, steepest_step(880), f"{pace}, the game's own stream")
    median2, p95_2 = rec.alignment()
    print(f"  recording against the clock: chunks arrive {median:.1f} ms (median), {p95:.1f} ms (95 %) after the "
          f"estimate at first, {median2:.1f} / {p95_2:.1f} ms by the end; {len(rec.stretches)} stretch(es) "
          f"delivered")
    game.close_with_farewell()


def mouseSilentWithoutScreenReader(s, binary):
    """Without a screen reader a round makes no sound and the game opens no sound device; the setting turned on
    while the game runs brings the cues, turned off again it lets go of the sound server."""
    game = mo.Game(s, binary)
    rec = s.record()
    for on in (False, True, False):
        s.screen_reader(on)
        time.sleep(0.5)  # the game hears of it over the bus
        t0 = time.monotonic()
        game.press("СТАРТ")
        changes = watch_round(game, 3, at_least=2)
        game.press("СТОП")
        time.sleep(0.5)
        check(len(changes) >= 2, f"the round showed only {len(changes)} changes")
        heard = [x for x in sounds(rec, t0, time.monotonic(), each_note=True)]
        cues = [x for x in heard if arrow_of(x) is not None]
        clients = s.sound_clients(binary)
        print(f"  screen reader {'on' if on else 'off'}: {len(changes)} arrow changes seen, {len(heard)} sounds "
              f"({len(cues)} cues), {len(clients)} sound client(s) of the game")
        if on:
            check(len(cues) >= len(changes), f"{len(cues)} cues for {len(changes)} changes: {heard[:5]!r}")
        else:
            check(not heard, f"sound without a screen reader: {heard[:5]!r}")
            check(not clients, "the game holds a connection to the sound server without a screen reader")
    game.close_with_farewell()


mouseSilentWithoutScreenReader.session = SoundSession


def mouseWithoutSoundServer(s, binary):
    """The screen reader on but no sound server: a round at 100 ms plays on silently, without a box, without a
    complaint per tick, and without starting a server of its own."""
    s.screen_reader(True)
    runtime = s.env["XDG_RUNTIME_DIR"]
    s.env["PULSE_SERVER"] = "unix:" + os.path.join(s.tmp, "no-server", "native")
    s.env.pop("PULSE_RUNTIME_PATH", None)
    game = mo.Game(s, binary)
    game.set_difficulty(4)
    game.press("СТАРТ")
    changes = watch_round(game, 3)
    game.press("СТОП")
    check(len(changes) >= 8, f"the round at 100 ms showed only {len(changes)} changes")
    check(not s.boxes(), f"a box opened: {s.boxes()!r}")
    s.assert_alive()
    with open(os.path.join(s.tmp, "game.log"), encoding="utf-8", errors="replace") as f:
        said = f.read().splitlines()
    print(f"  {len(changes)} arrow changes in 3 s; the game wrote {len(said)} line(s): {said[:3]!r}")
    check(len(said) <= 2, f"the game complained {len(said)} times: {said[:5]!r}")
    check(not os.path.exists(os.path.join(runtime, "pulse", "native")), "a sound server was started")
    game.close_with_farewell()


mouseWithoutSoundServer.session = SoundSession


def next_cue(rec, after, timeout):
    """The first cue of a direction heard after `after` (monotonic), waited for up to timeout."""
    def found():
        cues = [x for x in sounds(rec, after, time.monotonic() - rec.SETTLED, each_note=True) if arrow_of(x) is not None]
        return cues[0] if cues else None
    return wait_until("a cue", found, timeout, interval=0.1)


def cues_back_after_server(s):
    """Kills the sound server as a crash does and starts it again a second later: the game's cues are heard again
    within 5 s. Returns the new server's recording of the sink."""
    s.kill_server()
    time.sleep(1)
    s.start_server()
    restarted = time.monotonic()
    rec = s.record()
    cue = next_cue(rec, restarted, 8)
    print(f"  the sound server killed and started again: the first cue {cue.start - restarted:.3f} s after it")
    check(cue.start - restarted < 5, f"the cues came back {cue.start - restarted:.3f} s after the server")
    return rec


def mouseCuesThroughSoundFaults(s, binary):
    """The cues hold through what a desktop's sound does to them, in a round at 500 ms: the game's stream killed
    (the next cue is heard); between rounds the stream rests and the sink suspends, and the first cue after is
    heard in time; the sound server killed and started again (the cues are back within 5 s); the default output
    changed (they follow it); the screen reader turned off and on (the stream goes and comes); closed while cues
    play, the game ends cleanly and says nothing."""
    s.screen_reader(True)
    game = mo.Game(s, binary)
    game.press("СТАРТ")
    rec = s.record()
    first = next_cue(rec, rec.start(), 5)
    killed = time.monotonic()
    for stream in s.game_streams(binary):
        s.kill_stream(stream)
    cue = next_cue(rec, killed, 5)
    print(f"  the game's stream killed: the next cue {cue.start - killed:.3f} s later (the first was {first!r})")
    check(cue.start - killed < 1.5, f"after its stream was killed the next cue came {cue.start - killed:.3f} s later")
    # Between rounds the stream rests and the server suspends the sink (a recording of it would keep it awake).
    game.press("СТОП")
    rec.proc.terminate()
    rec.proc.wait(timeout=5)
    stopped = time.monotonic()
    wait_until("the sink to suspend", lambda: s.sink_state() == "SUSPENDED", 8, interval=0.1)
    print(f"  the sink suspended {time.monotonic() - stopped:.1f} s after СТОП")
    rec = s.record()
    game.press("СТАРТ")
    seen, lit = watch_round(game, 1.5, at_least=1)[0]
    cue = next_cue(rec, seen - MATCH, 3)
    print(f"  the first cue after the rest: {DIRECTIONS[arrow_of(cue)]}, {(cue.start - seen) * 1000:+.0f} ms from the "
          f"change to {DIRECTIONS[lit]} first seen")
    check(arrow_of(cue) == lit and abs(cue.start - seen) <= MATCH, f"after the rest, {cue!r} for {DIRECTIONS[lit]}")
    cues_back_after_server(s)
    s.add_sink("other")
    other = s.record(sink="other")
    s.set_default_sink("other")
    moved = time.monotonic()
    wait_until("the game's stream on the new default output",
               lambda: s.game_streams(binary) and all(s.stream_sink(x) == "other" for x in s.game_streams(binary)), 2)
    cue = next_cue(other, moved, 5)
    # A null sink made while the server runs reports a latency of several hundred ms once a stream moves to it
    # (380-470 ms seen with PulseAudio 16): how soon the cues are heard there is printed, not judged.
    print(f"  the default output changed: the game's stream moved at once, the first cue heard on the new output "
          f"{cue.start - moved:.3f} s after it")
    s.screen_reader(False)
    wait_until("the game to let go of its stream", lambda: not s.game_streams(binary), 5)
    s.screen_reader(True)
    back = time.monotonic()
    cue = next_cue(other, back, 5)
    print(f"  the screen reader turned off and on mid-round: the stream went, and a cue {cue.start - back:.3f} s "
          f"after it came back")
    game.set_difficulty(4)
    game.press("СТАРТ")
    time.sleep(0.5)
    game.close_with_farewell()
    with open(os.path.join(s.tmp, "game.log"), encoding="utf-8", errors="replace") as f:
        said = [line for line in f.read().splitlines() if "no sound cues" not in line]
    check(not said, f"the game said on closing: {said[:5]!r}")


mouseCuesThroughSoundFaults.session = SoundSession


BOLTWHIRL_NOTES = {987.77: "pick", 783.99: "full", 1046.5: "full²", 659.25: "drop", 523.25: "drop²", 392.0: "drop³"}


def boltwhirl_heard(named, starts, notch):
    """Checks that the notes named, begun at starts, are a pick, the full bar's cue and the drop's, in order, and
    returns when each cue began (the full bar's None if nothing of it is left) and whether the drop cut the full
    bar's cue off. A cue is never queued: a drop within the full bar's 60 ms of notes cuts them off, leaving the
    first note whole or in part, then maybe a part of the second, too short to tell its pitch, or nothing."""
    order = f"the notes of a pick, a full bar and a drop, in order: {named!r}"
    check(named[:1] == ["pick"] and named[-3:] == ["drop", "drop²", "drop³"], order)
    between, drop = named[1:-3], starts[-3]
    full = starts[1] if between[:1] == ["full"] else None
    cut = full is None or drop - full < 0.065
    if between != ["full", "full²"]:
        check(between in ([], ["?"], ["full"], ["full", "?"]), order)
        # Without its first note heard, the full bar's cue began at most ~35 ms after the notch that filled it.
        check(cut and (full is not None or drop - notch < 0.1),
              f"{order}: the full bar's cue cut off by a drop {drop - (full or notch):.3f} s after it")
    return {"pick": starts[0], "full": full, "drop": drop}, cut


def judge_clicks(s, rec, t0, t1, steepest, what):
    """No step between two samples heard is larger than the steepest step inside the cues' own notes, plus 15 %
    for a fade-out summed with the next note's fade-in. A step into or out of exact silence while one of the
    machine's processors stood still 20 ms or more, or just after, is the machine's, and said: the stream ran dry
    mid-note, or the server dropped the start of what came after it."""
    steps = largest_steps(rec, t0, t1)
    stood = [b - a for a, b, _ in s.stalls.found() if b > t0 and a < t1]
    print(f"  {what}: largest step between two samples {max(steps)}, the notes' own {steepest}; a processor stood "
          f"still {len(stood)} time(s) meanwhile, longest {max(stood, default=0) * 1000:.0f} ms")
    left = []
    for at, step, hole in clicks(rec, t0, t1, 1.15 * steepest):
        stall = hole and s.stalls.around(at)
        if not stall:
            left.append((round(at - t0, 3), step, hole and round((hole[1] - hole[0]) * 1000, 1)))
            continue
        print(f"  environment: {what}: a step of {step} at +{at - t0:.3f} s beside {(hole[1] - hole[0]) * 1000:.1f} ms "
              f"of silence, while or just after processor {stall[2]} stood still for {(stall[1] - stall[0]) * 1000:.0f} "
              f"ms from +{stall[0] - t0:.3f} s")
    check(not left, f"{what}: {len(left)} click(s), steps larger than the notes' {steepest} between two samples "
                    f"(s into the round, step, ms of silence it borders): {left[:6]!r}")


def steepest_step(hz):
    """The largest step between two samples inside a cue's note of hz: its peak times 2πf/rate."""
    return round(PEAK * 2 * math.pi * hz / RATE)


def boltwhirl_bolt(s, game, rec, bolt, gone, last_notch_at=None):
    """Picks a bolt, fills the bar and lets it drop, judged by ear: the notes of the pick, the full bar and the
    drop, in that order. With last_notch_at (a function of the time the bar reached 95), the last notch waits
    until then. Returns when each cue began and whether the drop cut the full bar's cue."""
    picked = time.monotonic()
    game.click_bolt(bolt)
    game.wait_bar(5)
    s.wheel(down=True, notches=18)
    game.wait_bar(95)
    if last_notch_at:
        time.sleep(max(0.0, last_notch_at(time.monotonic()) - time.monotonic()))
    full = time.monotonic()
    s.wheel(down=True, notches=1)
    game.wait_state(gone=gone, bar=0)
    time.sleep(0.5)
    # A sliver of a note that the next cue cut off within milliseconds is not heard as a note; the shortest
    # whole note lasts 20 ms.
    notes = [x for x in sounds(rec, picked, time.monotonic(), each_note=True, by_pitch=True) if x.ms >= 12]
    named = [next((name for hz, name in BOLTWHIRL_NOTES.items() if near(x.pitch, hz)), "?") for x in notes]
    print(f"  bolt {bolt}: the game played, from the pick on: {list(zip(named, notes))!r}")
    at, cut = boltwhirl_heard(named, [x.start for x in notes], full)
    check(0 <= at["pick"] - picked < 0.5, f"the pick's cue {at['pick'] - picked:.3f} s after the click")
    filled = at["full"] or full  # the full bar's cue, or the notch if the drop left nothing of it
    check(0 <= filled - full < 0.5, f"the full bar's cue {filled - full:.3f} s after the last notch")
    check(0 < at["drop"] - filled < 0.5, f"the drop's cue {at['drop'] - filled:.3f} s after the full bar's")
    print(f"  pick +{(at['pick'] - picked) * 1000:.0f} ms after the click began, full bar "
          f"+{(filled - full) * 1000:.0f} ms after the last notch began, drop +{(at['drop'] - filled) * 1000:.0f} ms "
          f"after {'the full bar' if at['full'] else 'the notch'}{' (cut it short)' if cut else ''}")
    return at, cut


def boltwhirlCuesByEar(s, binary):
    """With Orca: a pick, the full bar and the bolt dropping out each have their cue, once, in that order, at once.
    Orca speaks the bar's progress meanwhile, into the same sink; the cues are heard on the game's own stream,
    note by note. A cue is never queued behind another: a second bolt's last notch is timed so that the bolts
    drop within the full bar's cue, whose end the drop then cuts off; faded out, without a click."""
    game = bw.Game(s, binary)
    s.wait_active(bw.MENU)
    game.new_game()
    rec = s.record(binary)
    begun = time.monotonic()
    at, _ = boltwhirl_bolt(s, game, rec, 7, {7})
    # The bolts drop on a 250 ms tick; the drop's cue showed when one came. The last notch goes 80 ms before a
    # later tick, so the full bar's cue, some 50 ms after the notch, plays for about 30 ms before the drop.
    tick = at["drop"]
    _, cut = boltwhirl_bolt(s, game, rec, 8, {7, 8}, lambda now: tick + (int((now - tick) / 0.25) + 2) * 0.25 - 0.08)
    judge_clicks(s, rec, begun, time.monotonic(), steepest_step(max(BOLTWHIRL_NOTES)),
                 f"the game's own stream, the second drop {'cutting' if cut else 'not cutting'} the full bar's cue")
    game.press_menu_button()
    s.wait_window(bw.MENU)


def player_said(s):
    """What the cue player wrote so far: its output's lines."""
    with open(os.path.join(s.tmp, "game.log"), encoding="utf-8", errors="replace") as f:
        return f.read().splitlines()


def player_times(s, what):
    """The monotonic times at which the cue player said `what`."""
    return [float(line.split()[1]) for line in player_said(s) if line.split()[:1] == [what]]


def cuesWhenTheDisplayDies(s, binary):
    """A program playing a cue every 30 ms while a screen reader runs loses its X server, as a logout or a dropped
    remote display does: Qt ends it with exit(1) while its sound thread still mixes, and it ends so, with no fault
    found by a sanitizer (in a sanitized build; leaks left unchecked, since exit() leaves everything)."""
    s.screen_reader(True)
    s.env["ASAN_OPTIONS"] = "detect_leaks=0:exitcode=23"
    s.env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1:exitcode=23"
    s.start_game(binary, s.tmp, args=["every"])
    rec = s.record(binary)
    wait_until("the player's cues", lambda: sounds(rec, rec.start(), time.monotonic() - rec.SETTLED), 10,
               interval=0.05)
    xvfb = next(p for label, p in s.procs if label == "Xvfb")
    os.killpg(xvfb.pid, signal.SIGKILL)
    killed = time.monotonic()
    status = s.wait_process_exit(10)
    said = player_said(s)
    print(f"  the X server killed while cues played: the player ended {time.monotonic() - killed:.2f} s later with "
          f"status {status}; it said: {said[-3:]!r}")
    faults = [i for i, line in enumerate(said) if "Sanitizer" in line or "runtime error" in line]
    check(not faults, f"a sanitizer found a fault at exit: {said[faults[0]:faults[0] + 12] if faults else ''!r}")
    check(status == 1, f"the player ended with status {status}, not Qt's exit(1)")


cuesWhenTheDisplayDies.session = SoundSession


def cuesEndWithTheirStream(s, binary):
    """A cue handed over just before the stream closes (at once, and 10 ms before) is gone with it: the stream
    opened again, with nothing handed over, plays nothing. The cues before were heard."""
    s.screen_reader(True)
    rec = s.record()
    s.start_game(binary, s.tmp, args=["reopen"])
    # A recording of an idle sink may deliver nothing for a while: the closes wait until cues are heard.
    wait_until("the player's cues", lambda: sounds(rec, rec.start(), time.monotonic() - rec.SETTLED), 10,
               interval=0.05)
    open(os.path.join(s.tmp, "go"), "w").close()
    wait_until("the player to finish", lambda: player_times(s, "done"), 20, interval=0.1)
    time.sleep(rec.SETTLED + 0.1)
    (playing,), closed, reopened = player_times(s, "playing"), player_times(s, "closed"), player_times(s, "reopened")
    check(len(closed) == 2 and len(reopened) == 2, f"the player said: {player_said(s)!r}")
    before = sounds(rec, playing, closed[0])
    print(f"  {len(before)} sound(s) before the first close")
    check(before, "no cue was heard before the stream closed")
    heard = [(t - playing, sounds(rec, t, t + 0.8)) for t in reopened]
    for at, after in heard:
        print(f"  reopened {at:.3f} s in: {len(after)} sound(s) in the 0.8 s after")
    late = [(round(at, 3), after) for at, after in heard if after]
    check(not late, f"a stream reopened played what was handed over before (s in, sounds): {late!r}")


cuesEndWithTheirStream.session = SoundSession


SESSION = OrcaSoundSession
SCENARIOS = {f.__name__: f for f in (mouseCuesByEar, mouseSilentWithoutScreenReader, mouseWithoutSoundServer,
                                      mouseCuesThroughSoundFaults, boltwhirlCuesByEar, cuesWhenTheDisplayDies,
                                      cuesEndWithTheirStream)}
