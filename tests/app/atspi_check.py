#!/usr/bin/env python3
"""Reads the zantor window through AT-SPI: its named hot spots, their roles, and where Tab goes.

   atspi_check.py X11_WINDOW_ID
Exits 1 with what was missing."""
import subprocess
import sys
import time

import pyatspi

window_id = sys.argv[1]


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(100):
        for app in desktop:
            if app is not None and app.name == "zantor":
                return app
        time.sleep(0.1)
    return None


def main_frame(app):
    for frame in app:
        if frame is not None and frame.childCount > 100:
            return frame
    return None


def children(frame):
    return [(c.name, c.getRoleName()) for c in frame if c is not None]


def focused(frame):
    for c in frame:
        if c is not None and c.getState().contains(pyatspi.STATE_FOCUSED):
            return c.name
    return None


failures = []
app = find_app()
if app is None:
    sys.exit("no application named zantor on the accessibility bus")
frame = None
for _ in range(50):
    frame = main_frame(app)
    if frame is not None:
        break
    time.sleep(0.1)
if frame is None:
    sys.exit("the main window has no hot spots as children: %s" % [f.name for f in app])

listed = dict(children(frame))
expected = {
    "Left button": "push button", "Right button": "push button", "Wheel button": "push button",
    "Forward button": "push button", "Back button": "push button", "DPI button": "push button",
    "Save": "push button", "Apply": "push button",
}
expected.update({"DPI level %d" % n: "radio button" for n in range(1, 7)})
expected.update({"DPI level %d on" % n: "check box" for n in range(1, 7)})
expected.update({"Profile %d" % n: "radio button" for n in range(1, 6)})
for name, role in expected.items():
    if name not in listed:
        failures.append("not listed: %s" % name)
    elif listed[name] != role:
        failures.append("%s is a %s, not a %s" % (name, listed[name], role))
slot = next(c for c in frame if c is not None and c.name == "Left button")
if not slot.description:
    failures.append("the Left button slot does not say its function")

# Tab through the page, as a keyboard user would.
reached = []
for _ in range(40):
    subprocess.run(["xdotool", "key", "Tab"], check=True)
    name = None
    for _ in range(30):
        name = focused(frame)
        if name is not None and (not reached or name != reached[-1]):
            break
        time.sleep(0.05)
    reached.append(name)
stops = ["Left button", "Right button", "Wheel button", "Forward button", "Back button",
         "DPI button", "Save", "Apply"]
for name in stops:
    if name not in reached:
        failures.append("Tab does not reach %s" % name)
if not any(n and n.startswith("DPI level ") and not n.endswith(" on") for n in reached):
    failures.append("Tab does not reach the DPI levels")
if not any(n and n.startswith("Profile ") for n in reached):
    failures.append("Tab does not reach the profiles")

print("listed %d hot spots; Tab reached: %s" % (len(listed), ", ".join(str(n) for n in reached)))
if failures:
    print("\n".join(failures), file=sys.stderr)
    sys.exit(1)
