#!/usr/bin/env python3
"""The menus and the warning as a screen-reader user meets them: the keyboard alone (xdotool) and
AT-SPI (pyatspi), checking what is heard (focus events) as well as the tree and the saved file.

   atspi_menus_check.py X11_WINDOW_ID HOME
Exits 1 with what went wrong."""
import os
import sys
import time

import pyatspi
from atspi_focus import Check, Focus, key, keys_pressed, main_frame, window_on_bus

window_id, home = sys.argv[1], sys.argv[2]
config_file = os.path.join(home, "skins", "config", "config.ini")
SUBMENU_HINT = "Right arrow opens its menu"
check = Check()
focus = Focus(check)


def child_named(parent, name, role=None):
    parent.clear_cache()
    for c in parent:
        if c is not None and c.name.strip().lower() == name.lower() and (
                role is None or c.getRoleName() == role):
            return c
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


app, frame = window_on_bus(check)
first = focus.first()

# --- The right button (button 3 of X) to a macro, by keyboard alone -------------------------
print("first Tab stop: %s" % (first,))
while first is None or first[0] != "Right button":
    if len(keys_pressed) > 12:
        sys.exit("Tab did not reach the Right button: heard %s" % focus.heard)
    key("Tab")
    first = focus.next(5)
key("space")
focus.expect("Right Click", "menu item")  # opened on the function the button has
for name in ("Left Click", "Preset Macros", "My Macros"):  # Up goes round
    key("Up")
    focus.expect(name, "menu item")
if focus.described.get("My Macros") != SUBMENU_HINT or focus.described.get("Left Click"):
    check.fail("the heading My Macros says %r, the item Left Click %r"
               % (focus.described.get("My Macros"), focus.described.get("Left Click")))
key("Right")
macro = focus.next(10)
if macro is None or macro[1] != "menu item":
    check.fail("Right on My Macros did not move into its menu: %s" % (macro,))
key("Return")
macro_keys = len(keys_pressed)
focus.expect("Right button", "push button")  # back on the slot, the menu gone
print("button 3 to the macro %r took %d keys from a fresh window: %s"
      % (macro and macro[0], macro_keys, " ".join(keys_pressed)))
if config_value("K1") == "41":
    check.fail("the file had the macro before the save")
save = child_named(frame, "Save", "push button")
if save is None:
    check.fail("no Save button")
else:
    press(save)
    focus.expect("Save", "push button")  # the action takes the keyboard there
    check.wait_until("Save did not write the right button's macro (K1=%s)" % config_value("K1"),
                     lambda: config_value("K1") == "41")

# --- The warning, by Tab and Space --------------------------------------------------------------
# The Save action left the keyboard on Save: on round to the Left button.
for _ in range(40):
    key("Tab")
    got = focus.next(5)
    if got is None or got[0] == "Left button":
        break
if got is None or got[0] != "Left button":
    check.fail("Tab did not reach the Left button: %s" % (got,))
key("space")
focus.expect("Cancel", "push button")


def warning_dialog():
    app.clear_cache()
    for window in app:
        if window is not None and window.getRoleName() == "dialog" and "Left Click" in window.name:
            return window
    return None


dialog = check.wait_until("the warning is not a dialog of the application", warning_dialog)
if dialog is not None:
    parts = [(c.getRoleName(), c.name) for c in dialog if c is not None]
    if ("push button", "OK") not in parts or ("push button", "Cancel") not in parts or \
            not any(r == "label" and "Left Click" in n for r, n in parts):
        check.fail("the warning's parts are %s" % parts)
key("Return")  # inert
key("Tab")
focus.expect("OK", "push button")
if warning_dialog() is None:
    check.fail("Enter closed the warning")
key("space")
focus.expect("Left Click", "menu item")  # the menu opens on the button's function
if warning_dialog() is not None:
    check.fail("Space on OK left the warning open")
key("Escape")
focus.expect("Left button", "push button")

# --- Actions return at once -----------------------------------------------------------------
advanced = child_named(frame, "ADVANCED")
if advanced is None:
    sys.exit("no ADVANCED page tab: %s" % check.failures)
press(advanced)
add = check.wait_until("the advanced page has no Add button", lambda: child_named(frame, "Add"))
# The editor's fields: the repeat count, then the name, which shows the chosen macro's: cleared.
fields = [c for c in main_frame(app) if c is not None and c.getRoleName() == "text"]
if len(fields) < 2:
    check.fail("the advanced page shows %d fields" % len(fields))
else:
    fields[1].queryEditableText().setTextContents("")
if add is not None:
    took = press(add)
    print("the Press action on Add (empty name) returned in %.3f s" % took)
    if took >= 1.0:
        check.fail("the Press action on Add took %.1f s" % took)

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

    if not check.wait_until("the empty name's message did not show", message_shown):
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
            check.fail("Esc did not close the message")

# --- The event list's menu by keyboard ----------------------------------------------------------
lists = [c for c in main_frame(app) if c is not None and c.getRoleName() == "list"]
if len(lists) < 2:
    sys.exit("the advanced page shows %d lists: %s" % (len(lists), check.failures))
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
        focus.next(5)
    sys.exit("Tab did not reach the %s: %s" % (what, check.failures))


# By Tab into the editor's controls: the macro list (its first macro), then its events.
tab_to(lists[0], "macro list")
key("Home")
tab_to(event_list, "event list")
before = check.wait_until("choosing a macro shows no events", rows)
key("Home")
focus.drain()
key("shift+F10")
focus.expect("Add Forward", "menu item")
if focus.described.get("Add Forward") != SUBMENU_HINT:
    check.fail("the heading Add Forward says %r" % focus.described.get("Add Forward"))
key("Right")
focus.expect("Left Button", "menu item")
key("Right")
focus.expect("Down", "menu item")
key("Return")
check.wait_until("Add Forward, Left Button, Down added no line (%s rows)" % rows(),
           lambda: rows() > before)
after_insert = rows()
key("Menu")
focus.expect("Add Forward", "menu item")
focus.drain()
key("d")  # one move, heard once: no step through the items between
got = focus.next(10)
if got != ("Delete", "menu item"):
    check.fail("d in the menu was heard as %s, not Delete" % (got,))
key("Return")
check.wait_until("Delete left %s rows of %s" % (rows(), after_insert),
                 lambda: rows() < after_insert)

focus.stop()
print("heard: %s" % ", ".join("%s (%s)" % h for h in focus.heard))
if check.failures:
    print("\n".join(check.failures), file=sys.stderr)
    sys.exit(1)
print("OK")
