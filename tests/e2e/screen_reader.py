#!/usr/bin/env python3
"""Plays Tarvelo as a screen-reader user does, through the accessibility bus (AT-SPI) alone.

Runs inside an X server and a private D-Bus session (screen_reader.sh sets both up). Starts the real
game with accessibility on, listens to every event the game sends, and drives it with keys: a new
player with a password, Single game and the password typed again, the gallery's frame moved onto a
locked picture and back, picture 1 opened, the board's cells read, the cursor moved with the arrows,
cells taken with Enter until the match ends. It checks what a screen reader would read at each step
(the focused cell's name, the announcement after a move, the totals on the score panel) and that the
password never appears in any event or in any name of the tree. It prints the accessible tree of the
gallery and of the running 3 x 3 game, and the events of the first three moves.

usage: screen_reader.py WORK_DIR [--seed N]   (the game is WORK_DIR/tarvelo, its files beside it)
"""

import os
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

NAME = "Vera"
PASSWORD = "Hush-4711q"
FAILURES = []


def fail(what):
    print("FAILED: " + what, file=sys.stderr)
    FAILURES.append(what)


def expect(ok, what):
    if not ok:
        fail(what)
    return ok


# ---- events
class Event:
    def __init__(self, kind, source, role, detail1, detail2, data):
        self.kind, self.source, self.role = kind, source, role
        self.detail1, self.detail2, self.data = detail1, detail2, data

    def text(self):
        return " ".join(str(x) for x in (self.kind, self.source, self.role, self.data))

    def __str__(self):
        data = "" if self.data in (None, "") else "  data=%r" % (self.data,)
        return "%-40s %-12s %r%s" % (self.kind, self.role, self.source, data)


EVENTS = []


def describe(value):
    if value is None:
        return None
    if isinstance(value, (str, int, float, bool)):
        return value
    try:
        return "<%s %r>" % (value.getRoleName(), value.name)
    except Exception:  # noqa: BLE001 - anything else the bus carries
        return repr(value)


def on_event(event):
    try:
        source, role = event.source.name, event.source.getRoleName()
    except Exception:  # noqa: BLE001 - the object may already be gone
        source, role = "?", "?"
    EVENTS.append(Event(event.type, source, role, event.detail1, event.detail2, describe(event.any_data)))


def pump(seconds=0.0):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(what, check, limit=20.0):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        pump()
        found = check()
        if found:
            return found
        time.sleep(0.05)
    fail("waited %.0f s for %s" % (limit, what))
    return None


def events_since(mark, kind_prefix):
    return [e for e in EVENTS[mark:] if e.kind.startswith(kind_prefix)]


# ---- the tree
def children(acc):
    try:
        return [acc.getChildAtIndex(i) for i in range(acc.childCount)]
    except Exception:  # noqa: BLE001
        return []


def find(acc, match, depth=0):
    if acc is None or depth > 40:
        return None
    try:
        if match(acc):
            return acc
    except Exception:  # noqa: BLE001
        return None
    for child in children(acc):
        found = find(child, match, depth + 1)
        if found is not None:
            return found
    return None


def find_all(acc, match, depth=0, out=None):
    out = [] if out is None else out
    if acc is None or depth > 40:
        return out
    try:
        if match(acc):
            out.append(acc)
    except Exception:  # noqa: BLE001
        return out
    for child in children(acc):
        find_all(child, match, depth + 1, out)
    return out


STATE_NAMES = {
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_FOCUSABLE: "focusable",
    pyatspi.STATE_SENSITIVE: "sensitive",
    pyatspi.STATE_SHOWING: "showing",
}


def states(acc):
    try:
        s = acc.getState()
        return [n for st, n in STATE_NAMES.items() if s.contains(st)]
    except Exception:  # noqa: BLE001
        return []


def tree(acc, depth=0, lines=None):
    lines = [] if lines is None else lines
    lines.append("%s%s %r [%s]" % ("  " * depth, acc.getRoleName(), acc.name, ", ".join(states(acc))))
    for child in children(acc):
        tree(child, depth + 1, lines)
    return lines


def all_names(acc, out=None, depth=0):
    out = [] if out is None else out
    if acc is None or depth > 40:
        return out
    try:
        out.append(acc.name or "")
        out.append(acc.description or "")
        text = acc.queryText()
        out.append(text.getText(0, -1))
    except Exception:  # noqa: BLE001 - an object without text
        pass
    for child in children(acc):
        all_names(child, out, depth + 1)
    return out


def role(name):
    return lambda a: a.getRoleName() == name


# ---- the game and its keys
# A pause after each key (TARVELO_SR_PAUSE seconds, none by default): a screen reader running beside
# the test drops what a key made obsolete before it was spoken, as it does for a fast typist.
PAUSE = float(os.environ.get("TARVELO_SR_PAUSE", "0"))


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "40", *keys], check=True)
    time.sleep(PAUSE)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


def app_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        try:
            if app.get_process_id() == pid:
                return app
        except Exception:  # noqa: BLE001
            continue
    return None


def frame_named(app, title):
    for window in children(app):
        try:
            if window.name == title and window.getState().contains(pyatspi.STATE_SHOWING):
                return window
        except Exception:  # noqa: BLE001
            continue
    return None


def focus_x_window(pid):
    wid = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)],
                         capture_output=True, text=True, timeout=60).stdout.split()
    if wid:
        subprocess.run(["xdotool", "windowfocus", "--sync", wid[0]], check=False)


def last_focus(mark):
    focused = [e for e in EVENTS[mark:] if e.kind == "object:state-changed:focused" and e.detail1 == 1]
    return focused[-1] if focused else None


def announcements(mark):
    return [e.data for e in EVENTS[mark:]
            if e.role == "notification" and e.kind == "object:text-changed:insert" and e.data]


def main():
    work = sys.argv[1]
    seed = sys.argv[sys.argv.index("--seed") + 1] if "--seed" in sys.argv else "22"
    listener = pyatspi.Registry
    for kind in ("object", "window", "focus"):
        listener.registerEventListener(on_event, kind)

    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               SDL_AUDIODRIVER="dummy", XDG_CONFIG_HOME=os.path.join(work, "config"))
    log = open(os.path.join(work, "game.log"), "w")
    game = subprocess.Popen(["./tarvelo", "--seed", seed], cwd=work, env=env, stdout=log, stderr=log)
    try:
        play(game)
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
    log.close()
    with open(os.path.join(work, "game.log")) as output:
        report = re.search(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: \w*Sanitizer", output.read())
        expect(report is None, "a sanitizer reported a fault: %s" % (report.group(0) if report else ""))
    if FAILURES:
        print("-- the game's output:", file=sys.stderr)
        with open(os.path.join(work, "game.log")) as output:
            sys.stderr.write(output.read()[-3000:])
        print("%d checks failed" % len(FAILURES), file=sys.stderr)
        return 1
    print("screen reader: every check passed")
    return 0


def play(game):
    app = wait_for("the game on the accessibility bus", lambda: app_of(game.pid), 60)
    if app is None:
        return
    main_window = wait_for("the main window", lambda: frame_named(app, "Tarvelo"), 60)
    if main_window is None:
        return
    focus_x_window(game.pid)
    pump(1.0)

    # Game > New player from the keys: F10 opens the Game menu, its first item.
    key("F10")
    wait_for("the Game menu", lambda: find(app, lambda a: a.getRoleName() == "menu item"
                                            and a.name.replace("&", "").startswith("New player")
                                            and a.getState().contains(pyatspi.STATE_SHOWING)), 10)
    key("Down", "Return")
    dialog = wait_for("the New player dialog", lambda: frame_named(app, "New player"))
    if dialog is None:
        return
    pump(0.3)
    type_text(NAME)
    key("Tab")
    type_text(PASSWORD)
    key("Tab")
    type_text(PASSWORD)
    key("Return")
    wait_for("the New player dialog to close", lambda: frame_named(app, "New player") is None)

    # F2: Single game; the player chosen in the list, the password typed, Enter.
    focus_x_window(game.pid)
    pump(0.3)
    key("F2")
    if wait_for("the Single game dialog", lambda: frame_named(app, "Single game")) is None:
        return
    pump(0.3)
    key("Down", "Tab")
    type_text(PASSWORD)
    key("Return")
    wait_for("the Single game dialog to close", lambda: frame_named(app, "Single game") is None)
    focus_x_window(game.pid)

    gallery = wait_for("the gallery as a list",
                       lambda: find(main_window, lambda a: a.getRoleName() == "list" and a.name == "Gallery"))
    if gallery is None:
        return
    items = children(gallery)
    expect(len(items) == 24, "the gallery lists 24 pictures (%d)" % len(items))
    names = [i.name for i in items]
    expect(names[0] == "Cars 1, open" and names[1] == "Cars 2, locked" and names[6] == "Buildings 1, open",
           "the gallery's items are named by category, place and state: %r" % names[:8])
    locked = items[1].getState()
    expect(not locked.contains(pyatspi.STATE_SENSITIVE), "a locked picture is not sensitive")
    expect(items[0].getState().contains(pyatspi.STATE_SENSITIVE), "an open picture is sensitive")
    print("---- the accessible tree of the gallery")
    print("\n".join(tree(gallery)))

    # The frame: the first key shows it on the newest open picture, Down moves onto a locked one.
    mark = len(EVENTS)
    key("Down")
    focused = wait_for("a focus event in the gallery", lambda: last_focus(mark))
    expect(focused is not None and focused.source == "Cars 1, open",
           "the frame's first place is read: %s" % (focused,))
    mark = len(EVENTS)
    key("Down")
    focused = wait_for("the focus on the second picture", lambda: last_focus(mark))
    expect(focused is not None and focused.source == "Cars 2, locked", "the locked picture is read: %s" % (focused,))
    mark = len(EVENTS)
    key("Return")
    said = wait_for("why the picture is locked", lambda: announcements(mark))
    expect(said and said[-1] == "Cars 2 is locked: win Cars 1 to open it.", "a locked picture says why: %r" % (said,))
    key("Up")
    mark = len(EVENTS)
    key("Return")

    table = wait_for("the board as a table", lambda: find(main_window, role("table")))
    if table is None:
        return
    said = wait_for("the new board announced", lambda: announcements(mark))
    expect(said and said[-1] == "Board, 3 by 3, your move in row 2", "the new board says itself: %r" % (said,))
    pump(0.5)
    cells = children(table)
    expect(len(cells) == 9, "a 3 x 3 board has 9 cells (%d)" % len(cells))
    cell_re = re.compile(r"^(\d|taken), column (\d), row (\d)(, available)?$")
    expect(all(cell_re.match(c.name) for c in cells), "every cell is named by content and place: %r"
           % [c.name for c in cells])
    expect(re.match(r"^Board, 3 by 3, your move in row \d$", table.name) is not None,
           "the table is named after the board: %r" % table.name)
    ti = table.queryTable()
    expect(ti.nRows == 3 and ti.nColumns == 3, "the table has 3 rows and 3 columns")
    expect(ti.getAccessibleAt(1, 2).name.endswith("column 3, row 2") or
           ti.getAccessibleAt(1, 2).name.endswith("column 3, row 2, available"),
           "the table's cell at row 2, column 3 is that cell: %r" % ti.getAccessibleAt(1, 2).name)
    print("---- the accessible tree of the running 3 x 3 game")
    print("\n".join(tree(main_window)))

    # The cursor: the first arrow shows it (on the centre), the next ones move it along the row.
    mark = len(EVENTS)
    key("Right")
    focused = wait_for("the cursor's cell in focus", lambda: last_focus(mark))
    expect(focused is not None and focused.role == "table cell" and focused.source.endswith(", available"),
           "the cursor's cell is focused and read as available: %s" % (focused,))
    mark = len(EVENTS)
    key("Left")
    focused = wait_for("the cursor moved", lambda: last_focus(mark))
    expect(focused is not None and ", column 1, row " in focused.source, "Left moves the focus to column 1: %s"
           % (focused,))

    score = find(main_window, lambda a: a.getRoleName() == "panel" and a.name == "Score")
    move_log = []
    for move in range(1, 10):
        focused_name = last_focus(0).source if last_focus(0) else ""
        digit = focused_name.split(",")[0]
        mark = len(EVENTS)
        key("Return")
        said = wait_for("the announcement of move %d" % move, lambda: announcements(mark))
        pump(0.3)
        if move <= 3:
            move_log.append(("move %d: Enter on %r" % (move, focused_name), EVENTS[mark:]))
        if not said:
            return
        text = said[-1]
        expect(text.startswith("You took %s in " % digit), "the announcement says what was taken: %r" % text)
        totals = re.search(r"You (\d+), Computer (\d+)\.", text)
        expect(totals is not None, "the announcement has the totals: %r" % text)
        if score is not None and totals is not None:
            labels = [c.name for c in children(score)]
            expect("%s: %s" % (NAME, totals.group(1)) in labels and "Computer: %s" % totals.group(2) in labels,
                   "the score panel reads the same totals: %r / %r" % (labels, text))
        if re.search(r"You (won|lost)\.|A draw\.", text):
            print("the match ended: %r" % text)
            break
        focused = wait_for("the focus on the next row", lambda: last_focus(mark))
        expect(focused is not None and focused.role == "table cell", "the cursor's new cell is focused")
    print("---- the events of the first three moves")
    for title, events in move_log:
        print(title)
        for e in events:
            print("   " + str(e))

    names = all_names(app)
    expect(not [n for n in names if PASSWORD[:5] in n], "the password is in no name or text of the tree")
    # The analysis window is built only by its hidden key: it is not on the bus, and says nothing.
    windows = [w.name for w in children(app)]
    expect("Form1" not in windows, "no analysis window on the bus: %r" % windows)
    expect(not [e for e in EVENTS if "Memo1" in e.text() or "Form1" in e.text()], "the analysis window sent nothing")
    # The result box is read like any box; it closes with Enter, and the game leaves with Ctrl+Q.
    pump(0.5)
    key("Return")
    pump(0.5)
    focus_x_window(game.pid)
    key("ctrl+q")
    try:
        status = game.wait(20)
        expect(status == 0, "the game exits with status 0 (%d)" % status)
    except subprocess.TimeoutExpired:
        fail("the game did not exit")

    # No secret on the bus: the password in no event and in no name or text of the tree.
    leaks = [e for e in EVENTS if PASSWORD in e.text() or PASSWORD[:5] in e.text()]
    expect(not leaks, "the password appears in %d events: %s" % (len(leaks), [str(e) for e in leaks[:5]]))
    typed = [e for e in EVENTS if e.role == "password text" and e.kind.startswith("object:text-changed")]
    expect(len(typed) >= len(PASSWORD), "the password fields sent their masked text (%d events)" % len(typed))
    expect(all(set(str(e.data)) <= {"*"} for e in typed), "the password fields' events carry only asterisks")
    print("password fields: %d text events, e.g. %s" % (len(typed), typed[0] if typed else None))
    print("%d events in all" % len(EVENTS))


if __name__ == "__main__":
    sys.exit(main())
