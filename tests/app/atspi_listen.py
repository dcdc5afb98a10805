#!/usr/bin/env python3
"""Listens on the accessibility bus as a screen reader does, until killed.

   atspi_listen.py OUT_FILE
Writes one line per event: type, then the source's role and name, detail1, and the name of the
object the event carries (a child added or removed), separated by tabs; "ready" once listening.
It also registers a key listener, as Orca does: the toolkit then hands every key to the registry
before the program sees it."""
import sys

import pyatspi

out = open(sys.argv[1], "a", buffering=1)


def name_of(obj):
    try:
        return obj.name if obj is not None else ""
    except Exception:  # a child removed is gone by now
        return "?"


def on_event(event):
    try:
        role = event.source.getRoleName()
        name = event.source.name
    except Exception:
        role, name = "?", "?"
    carried = name_of(event.any_data) if event.type.startswith("object:children-changed") else ""
    out.write("\t".join([event.type, role, name, str(event.detail1), carried]) + "\n")


def on_key(event):
    return False  # heard, not taken


pyatspi.Registry.registerEventListener(on_event, "object:state-changed:checked",
                                       "object:children-changed", "focus:",
                                       "object:property-change:accessible-value",
                                       "object:property-change:accessible-name")
pyatspi.Registry.registerKeystrokeListener(on_key, mask=pyatspi.allModifiers(),
                                           kind=(pyatspi.KEY_PRESSED_EVENT,
                                                 pyatspi.KEY_RELEASED_EVENT),
                                           synchronous=True, preemptive=False)
out.write("ready\n")
pyatspi.Registry.start()
