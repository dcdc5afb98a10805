#!/usr/bin/env python3
"""The menus and the warning as a screen-reader user meets them: the keyboard alone (xdotool) and
AT-SPI (pyatspi), checking what is heard (focus events) as well as the tree and the saved file.

   atspi_menus_check.py X11_WINDOW_ID HOME
   atspi_menus_check.py --listen     (the listener: prints each focus event as a line)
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
            print("focus\t%s\t%s\t%s" % (event.source.name, event.source.getRoleName(),
                                          event.source.description), flush=True)
        except Exception as error:  # the source may be gone already
            print("gone\t%s\t\t" % error, flush=True)

    pyatspi.Registry.registerEventListener(on_focus, "focus:")
    print("ready\t\t\t", flush=True)
    pyatspi.Registry.start()
    sys.exit(0)

import pyatspi

window_id, home = sys.argv[1], sys.argv[2]
config_file = os.path.join(home, "skins", "config", "config.ini")
failures = []
heard = []  # every focus event, for the report
described = {}  # what each item heard last said of itself (its description)
SUBMENU_HINT = "Right arrow opens its menu"


def fail(what):
    failures.append(what)
    print("FAILED: " + what, file=sys.stderr)


# The listener runs in a process of its own: pyatspi's event loop there, the checks here.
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
            kind, name, role, description = events.get(timeout=left)
        except queue.Empty:
            return None
        if kind == "focus":
            heard.append((name, role))
            described[name.strip()] = description
            return name.strip(), role


def drain():
    while next_focus(0.01) is not None:
        pass


keys_pressed = []


def key(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True)
    keys_pressed.extend(names)


def expect_focus(name, role=None, timeout=10):
    """Waits for focus to reach `name` (a role too, if given); False after the deadline."""
    deadline = time.monotonic() + timeout
    skipped = []
    while time.monotonic() < deadline:
        got = next_focus(deadline - time.monotonic())
        if got is None:
            break
        if got[0] == name and (role is None or got[1] == role):
            return True
        skipped.append(got)
    fail("focus did not reach %r (%s); heard %s" % (name, role or "any role", skipped))
    return False


def main_frame(app):
    app.clear_cache()
    for frame in app:
        if frame is not None and frame.childCount > 50:
            return frame
    return None


def child_named(parent, name, role=None):
    parent.clear_cache()
    for c in parent:
        if c is not None and c.name.strip().lower() == name.lower() and (
                role is None or c.getRoleName() == role):
            return c
    return None


def wait_until(what, test, timeout=10):
    """Polls the tree (it has no event for everything checked here) until `test` holds."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = test()
        if value:
            return value
        time.sleep(0.1)
    fail(what)
    return None


def config_value(key_name):
    section = None
    try:
        with open(config_file, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if line.startswith("["):
                    section = line
                elif section == "[Config1]" and line.startswith(key_name + "="):
                    return line.split("=", 1)[1]
    except OSError:
        pass
    return None


def press(obj):
    """The first action of `obj`; returns how long the call took."""
    started = time.monotonic()
    obj.queryAction().doAction(0)
    return time.monotonic() - started


app = wait_until("no application named zantor on the accessibility bus", lambda: next(
    (a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == "zantor"), None))
if app is None:
    sys.exit(1)
frame = wait_until("the main window has no hot spots as children", lambda: main_frame(app))
if frame is None:
    sys.exit(1)

# The listener is registered, and the window learns of it through the registry: until then it
# sends no focus events. Tab until one is heard; those Tabs count as the user's.
ready = events.get(timeout=20)
if ready[0] != "ready":
    sys.exit("the listener did not start: %s" % ready)
first = None
for _ in range(20):
    key("Tab")
    first = next_focus(3.0)  # a loaded machine may take a while to tell the window
    if first is not None:
        break
if first is None:
    sys.exit("no focus event heard from the window")

# --- The right button (button 3 of X) to a macro, by keyboard alone -------------------------
print("first Tab stop: %s" % (first,))
while first is None or first[0] != "Right button":
    if len(keys_pressed) > 12:
        sys.exit("Tab did not reach the Right button: heard %s" % heard)
    key("Tab")
    first = next_focus(5)
key("space")
expect_focus("Right Click", "menu item")  # opened on the function the button has
for name in ("Left Click", "Preset Macros", "My Macros"):  # Up goes round
    key("Up")
    expect_focus(name, "menu item")
if described.get("My Macros") != SUBMENU_HINT or described.get("Left Click"):
    fail("the heading My Macros says %r, the item Left Click %r"
         % (described.get("My Macros"), described.get("Left Click")))
key("Right")
macro = next_focus(10)
if macro is None or macro[1] != "menu item":
    fail("Right on My Macros did not move into its menu: %s" % (macro,))
key("Return")
macro_keys = len(keys_pressed)
expect_focus("Right button", "push button")  # back on the slot, the menu gone
print("button 3 to the macro %r took %d keys from a fresh window: %s"
      % (macro and macro[0], macro_keys, " ".join(keys_pressed)))
if config_value("K1") == "41":
    fail("the file had the macro before the save")
save = child_named(frame, "Save", "push button")
if save is None:
    fail("no Save button")
else:
    press(save)
    expect_focus("Save", "push button")  # the action takes the keyboard there
    wait_until("Save did not write the right button's macro (K1=%s)" % config_value("K1"),
               lambda: config_value("K1") == "41")

# --- The warning, by Tab and Space --------------------------------------------------------------
# The Save action left the keyboard on Save: on round to the Left button.
for _ in range(40):
    key("Tab")
    got = next_focus(5)
    if got is None or got[0] == "Left button":
        break
if got is None or got[0] != "Left button":
    fail("Tab did not reach the Left button: %s" % (got,))
key("space")
expect_focus("Cancel", "push button")


def warning_dialog():
    app.clear_cache()
    for window in app:
        if window is not None and window.getRoleName() == "dialog" and "Left Click" in window.name:
            return window
    return None


dialog = wait_until("the warning is not a dialog of the application", warning_dialog)
if dialog is not None:
    parts = [(c.getRoleName(), c.name) for c in dialog if c is not None]
    if ("push button", "OK") not in parts or ("push button", "Cancel") not in parts or \
            not any(r == "label" and "Left Click" in n for r, n in parts):
        fail("the warning's parts are %s" % parts)
key("Return")  # inert
key("Tab")
expect_focus("OK", "push button")
if warning_dialog() is None:
    fail("Enter closed the warning")
key("space")
expect_focus("Left Click", "menu item")  # the menu opens on the button's function
if warning_dialog() is not None:
    fail("Space on OK left the warning open")
key("Escape")
expect_focus("Left button", "push button")

# --- Actions return at once -----------------------------------------------------------------
advanced = child_named(frame, "ADVANCED")
if advanced is None:
    sys.exit("no ADVANCED page tab: %s" % failures)
press(advanced)
add = wait_until("the advanced page has no Add button", lambda: child_named(frame, "Add"))
# The editor's fields: the repeat count, then the name, which shows the chosen macro's: cleared.
fields = [c for c in main_frame(app) if c is not None and c.getRoleName() == "text"]
if len(fields) < 2:
    fail("the advanced page shows %d fields" % len(fields))
else:
    fields[1].queryEditableText().setTextContents("")
if add is not None:
    took = press(add)
    print("the Press action on Add (empty name) returned in %.3f s" % took)
    if took >= 1.0:
        fail("the Press action on Add took %.1f s" % took)

    def message_shown():
        app.clear_cache()
        for window in app:
            if window is None:
                continue
            for c in window:
                if c is not None and "enter a name" in c.name:
                    return window
        return None

    def windows():
        app.clear_cache()
        return [(w.getRoleName(), w.name, [(c.getRoleName(), c.name) for c in w][:6])
                for w in app if w is not None and w.childCount < 50]

    if not wait_until("the empty name's message did not show", message_shown):
        print("windows: %s" % windows(), file=sys.stderr)
    else:
        # A message takes no answer key in its first second (one typed on would close it
        # unread): Esc again until it closes.
        for _ in range(4):
            key("Escape")
            deadline = time.monotonic() + 1.0
            while message_shown() and time.monotonic() < deadline:
                time.sleep(0.05)
            if not message_shown():
                break
        if message_shown():
            fail("Esc did not close the message")

# --- The event list's menu by keyboard ----------------------------------------------------------
lists = [c for c in main_frame(app) if c is not None and c.getRoleName() == "list"]
if len(lists) < 2:
    sys.exit("the advanced page shows %d lists: %s" % (len(lists), failures))
event_list = lists[1]


def rows():
    event_list.clear_cache()
    return event_list.childCount


def focused(obj):
    obj.clear_cache()
    return obj.getState().contains(pyatspi.STATE_FOCUSED)


def tab_to(obj, what):
    """Tab until `obj` has the keyboard."""
    for _ in range(60):
        if focused(obj):
            return
        key("Tab")
        next_focus(5)
    sys.exit("Tab did not reach the %s: %s" % (what, failures))


# By Tab into the editor's controls: the macro list (its first macro), then its events.
tab_to(lists[0], "macro list")
key("Home")
tab_to(event_list, "event list")
before = wait_until("choosing a macro shows no events", rows)
key("Home")
drain()
key("shift+F10")
expect_focus("Add Forward", "menu item")
if described.get("Add Forward") != SUBMENU_HINT:
    fail("the heading Add Forward says %r" % described.get("Add Forward"))
key("Right")
expect_focus("Left Button", "menu item")
key("Right")
expect_focus("Down", "menu item")
key("Return")
wait_until("Add Forward, Left Button, Down added no line (%s rows)" % rows(),
           lambda: rows() > before)
after_insert = rows()
key("Menu")
expect_focus("Add Forward", "menu item")
drain()
key("d")  # one move, heard once: no step through the items between
got = next_focus(10)
if got != ("Delete", "menu item"):
    fail("d in the menu was heard as %s, not Delete" % (got,))
key("Return")
wait_until("Delete left %s rows of %s" % (rows(), after_insert), lambda: rows() < after_insert)

listener.kill()
print("heard: %s" % ", ".join("%s (%s)" % h for h in heard))
if failures:
    print("\n".join(failures), file=sys.stderr)
    sys.exit(1)
print("OK")
