#!/usr/bin/env python3
"""The window alone, with no tray, as a screen-reader user meets it (keyboard by xdotool, what is
heard through AT-SPI), in English or Korean:
 - Shift+F10 on the window opens the tray menu's entries, on the first; Game profiles… opens
   its dialog;
 - Tab from the editor's name field back onto the painted controls is heard as a control, not
   the frame;
 - showing the ADVANCED page tells no focus for its lists' rows;
 - a DPI swatch says its colour.

   atspi_window_check.py X11_WINDOW_ID HOME en|ko
   atspi_window_check.py --listen     (the listener: prints each focus event as a line)
Exits 1 with what went wrong."""
import os
import queue
import re
import subprocess
import sys
import threading
import time

if len(sys.argv) > 1 and sys.argv[1] == "--listen":
    import pyatspi

    def on_focus(event):
        try:
            print("focus\t%s\t%s" % (event.source.name, event.source.getRoleName()), flush=True)
        except Exception as error:  # the source may be gone already
            print("gone\t%s\t" % error, flush=True)

    pyatspi.Registry.registerEventListener(on_focus, "focus:")
    print("ready\t\t", flush=True)
    pyatspi.Registry.start()
    sys.exit(0)

import pyatspi

NAMES = {
    "en": dict(first="Show Window", profiles="Game profiles…", dialog="Game profiles",
               swatches={"Colour of DPI level 1": "yellow", "Colour of DPI level 2": "blue"},
               name_field="New macro name", advanced="ADVANCED"),
    "ko": dict(first="창 표시", profiles="게임 프로필…", dialog="게임 프로필",
               swatches={"DPI 레벨 1 색상": "노랑", "DPI 레벨 2 색상": "파랑"},
               name_field="새 매크로 이름", advanced="고급 설정"),
}
window_id, home, language = sys.argv[1], sys.argv[2], sys.argv[3]
names = NAMES[language]
failures = []


def fail(what):
    failures.append(what)
    print("FAILED (%s): %s" % (language, what), file=sys.stderr)


listener = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--listen"],
                            stdout=subprocess.PIPE, text=True)
events = queue.Queue()


def pump():
    for line in listener.stdout:
        events.put(line.rstrip("\n").split("\t"))


threading.Thread(target=pump, daemon=True).start()


def next_focus(timeout):
    """The next focus event as (name, role), or None when none came in time."""
    deadline = time.monotonic() + timeout
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            return None
        try:
            kind, name, role = events.get(timeout=left)
        except queue.Empty:
            return None
        if kind == "focus":
            print("%s: heard %s (%s)" % (language, name, role), flush=True)
            return name, role


def key(*names_):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names_], check=True, timeout=30)


def heard_until(test, timeout=10):
    """The focus events heard up to and including the first that `test` accepts; None if it
    never came."""
    heard = []
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        got = next_focus(deadline - time.monotonic())
        if got is None:
            break
        heard.append(got)
        if test(got):
            return heard
    fail("not heard in time; heard %s" % heard)
    return None


def wait_until(what, test, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = test()
        if value:
            return value
        time.sleep(0.1)
    fail(what)
    return None


def find_app():
    return next((a for a in pyatspi.Registry.getDesktop(0)
                 if a is not None and a.name == "zantor"), None)


def main_frame(app):
    app.clear_cache()
    for frame in app:
        if frame is not None and frame.childCount > 50:
            return frame
    return None


app = wait_until("no application named zantor on the accessibility bus", find_app, 20)
frame = app and wait_until("the main window has no hot spots", lambda: main_frame(app))
if frame is None:
    sys.exit(1)
ready = events.get(timeout=20)
if ready[0] != "ready":
    sys.exit("the listener did not start: %s" % ready)
first = None
for _ in range(20):
    key("Tab")
    first = next_focus(3.0)  # the window tells nothing until it learns of the listener
    if first is not None:
        break
if first is None:
    sys.exit("no focus event heard from the window")

# --- The swatches say their colour ------------------------------------------------------------
colour = re.compile(r"^(\S+) #[0-9A-F]{6}$")
for swatch, word in names["swatches"].items():
    found = next((c for c in main_frame(app) if c is not None and c.name == swatch), None)
    if found is None:
        fail("no swatch named %r" % swatch)
        continue
    said = colour.match(found.description or "")
    if not said or said.group(1) != word:
        fail("%s says %r, not %s and its #RRGGBB" % (swatch, found.description, word))

# --- The tray menu's entries from the window, by the keyboard, with no tray ------------------
key("shift+F10")
heard = heard_until(lambda f: f[1] == "menu item")
if heard and heard[-1][0] != names["first"]:
    fail("the window's menu opened on %r, not %r" % (heard[-1][0], names["first"]))
key("Down")
heard = heard_until(lambda f: f[1] == "menu item" and f[0] != names["first"])
if heard and heard[-1][0] != names["profiles"]:
    fail("Down reached %r, not %r" % (heard[-1][0], names["profiles"]))
key("Return")


def profiles_dialog():
    app.clear_cache()
    for window in app:
        if window is not None and window.name == names["dialog"]:
            return window
    return None


# The dialog's list of rules takes the keyboard: Escape goes to the dialog from then on.
heard_until(lambda f: f[1] == "list", 15)
dialog = wait_until("%s did not open its dialog" % names["profiles"], profiles_dialog, 15)
if dialog is not None:
    key("Escape")
    wait_until("Escape did not close %s" % names["dialog"], lambda: profiles_dialog() is None)

# --- Tab back from the editor's fields onto the painted controls --------------------------------
advanced = next((c for c in main_frame(app) if c is not None and c.name == names["advanced"]),
                None)
if advanced is None:
    sys.exit("no %s tab: %s" % (names["advanced"], failures))
advanced.queryAction().doAction(0)
field = wait_until("the name field is not listed", lambda: next(
    (c for c in main_frame(app) if c is not None and c.name == names["name_field"]), None))
if field is not None:
    field.queryComponent().grabFocus()
    # Showing the page (the keyboard on its tab) sent no focus for the lists' rows.
    shown = heard_until(lambda f: f[0] == names["name_field"]) or []
    rows = [f for f in shown if f[1] in ("list item", "list")]
    if rows:
        fail("showing the page was heard as the focus on %s" % rows)
    # Shift+Tab onto the painted controls before the fields (past the repeat count when it
    # takes the keyboard), then Shift+Tab to the control before: what was heard last before it is
    # the control the first Shift+Tab landed on, not the window's frame.
    landed = []
    for _ in range(3):
        key("shift+Tab")
        got = heard_until(lambda f: f[1] != "frame")
        if got is None:
            break
        landed += got
        if got[-1][1] not in ("text", "list", "list item"):
            break
    landed = landed or None
    key("shift+Tab")
    after = heard_until(lambda f: landed is not None and f != landed[-1])
    if landed is not None and after is not None:
        between = after[:-1]
        if between and between[-1][1] == "frame":
            fail("Shift+Tab from the field was heard last as the frame: %s" % (landed + after))

listener.kill()
if failures:
    sys.exit(1)
print("OK (%s)" % language)
