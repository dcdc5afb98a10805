#!/usr/bin/env python3
"""What a screen-reader user meets of the zantor window, for the checks beside this file: the
focus events heard through AT-SPI, the keyboard (xdotool), and the window on the accessibility
bus. The focus events are read by a listener in a process of its own: pyatspi's event loop runs
there, the checks in the caller.

   atspi_focus.py      (the listener: "ready", then one line per focus event: "focus", the
                        source's name, role and description, separated by tabs)"""
import os
import queue
import subprocess
import sys
import threading
import time

import pyatspi


class Check:
    """The failures of a check, each printed as it is found."""

    def __init__(self, label=None):
        self.label = label
        self.failures = []

    def fail(self, what):
        self.failures.append(what)
        print("FAILED%s: %s" % (" (%s)" % self.label if self.label else "", what), file=sys.stderr)

    def wait_until(self, what, test, timeout=10):
        """Polls the tree (it has no event for everything checked) until `test` gives a value;
        None, and a failure, after the deadline."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = test()
            if value:
                return value
            time.sleep(0.1)
        self.fail(what)
        return None


keys_pressed = []  # every key sent, in order


def key(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True, timeout=30)
    keys_pressed.extend(names)


def find_app():
    return next((a for a in pyatspi.Registry.getDesktop(0)
                 if a is not None and a.name == "zantor"), None)


def main_frame(app):
    """The main window: the frame with the hot spots as children."""
    app.clear_cache()
    for frame in app:
        if frame is not None and frame.childCount > 50:
            return frame
    return None


def window_on_bus(check):
    """The application and its main window, once both are on the bus; exits without them."""
    app = check.wait_until("no application named zantor on the accessibility bus", find_app, 20)
    frame = app and check.wait_until("the main window has no hot spots as children",
                                     lambda: main_frame(app))
    if frame is None:
        sys.exit(1)
    return app, frame


class Focus:
    """The focus events, as a screen reader hears them."""

    def __init__(self, check):
        self.check = check
        self.heard = []  # every focus event heard, as (name, role)
        self.described = {}  # what each source heard said of itself last (its description)
        self._listener = subprocess.Popen([sys.executable, os.path.abspath(__file__)],
                                          stdout=subprocess.PIPE, text=True)
        self._events = queue.Queue()
        threading.Thread(target=self._pump, daemon=True).start()

    def _pump(self):
        for line in self._listener.stdout:
            self._events.put(line.rstrip("\n").split("\t"))

    def next(self, timeout):
        """The next focus event as (name, role), or None when none came in time."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            try:
                kind, name, role, description = self._events.get(timeout=left)
            except queue.Empty:
                return None
            if kind == "focus":
                name = name.strip()
                print("heard %s (%s)" % (name, role), flush=True)
                self.heard.append((name, role))
                self.described[name] = description
                return name, role

    def drain(self):
        while self.next(0.01) is not None:
            pass

    def first(self):
        """Tabs until the window tells a focus, which it does once it learns of the listener
        through the registry; those Tabs count as the user's. The first focus heard."""
        ready = self._events.get(timeout=20)
        if ready[0] != "ready":
            sys.exit("the listener did not start: %s" % ready)
        for _ in range(20):
            key("Tab")
            first = self.next(3.0)  # a loaded machine may take a while to tell the window
            if first is not None:
                return first
        sys.exit("no focus event heard from the window")

    def _heard_until(self, test, timeout):
        """The focus events heard up to the first that `test` accepts, and whether it came."""
        heard = []
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            got = self.next(deadline - time.monotonic())
            if got is None:
                break
            heard.append(got)
            if test(got):
                return heard, True
        return heard, False

    def until(self, test, timeout=10):
        """The focus events heard up to and including the first that `test` accepts; None, and
        a failure, if it never came."""
        heard, came = self._heard_until(test, timeout)
        if not came:
            self.check.fail("not heard in time; heard %s" % heard)
        return heard if came else None

    def expect(self, name, role=None, timeout=10):
        """Waits for the focus to reach `name` (a role too, if given); False, and a failure,
        after the deadline."""
        heard, came = self._heard_until(
            lambda f: f[0] == name and (role is None or f[1] == role), timeout)
        if not came:
            self.check.fail("focus did not reach %r (%s); heard %s"
                            % (name, role or "any role", heard))
        return came

    def stop(self):
        self._listener.kill()


if __name__ == "__main__":
    def on_focus(event):
        try:
            source = event.source
            print("focus\t%s\t%s\t%s" % (source.name, source.getRoleName(), source.description),
                  flush=True)
        except Exception as error:  # the source may be gone already
            print("gone\t%s\t\t" % error, flush=True)

    pyatspi.Registry.registerEventListener(on_focus, "focus:")
    print("ready\t\t\t", flush=True)
    pyatspi.Registry.start()
