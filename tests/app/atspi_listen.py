#!/usr/bin/env python3
"""Listens on the accessibility bus as a screen reader does, until killed.

   atspi_listen.py OUT_FILE
Writes one line per event: type, then the source's role and name, detail1, what the event carries
(the name of a child added or removed, a property's value as read then), and the source's path, separated
by tabs; "ready" once listening.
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
        path = event.source.path
    except Exception:
        role, name, path = "?", "?", "?"
    if event.type.startswith("object:children-changed"):
        carried = name_of(event.any_data)
    elif event.type == "object:property-change:accessible-description":
        carried = event.source.description  # the toolkit sends the object, not the value
    elif event.type.startswith("object:property-change"):
        carried = name if event.type.endswith("accessible-name") else str(event.any_data)
    else:
        carried = ""
    line = [event.type, role, name, str(event.detail1), carried, path]
    out.write("\t".join(field.replace("\t", " ").replace("\n", " ") for field in line) + "\n")


def on_key(event):
    return False  # heard, not taken


pyatspi.Registry.registerEventListener(on_event, "object:state-changed:checked",
                                       "object:state-changed:pressed",
                                       "object:property-change:accessible-description",
                                       "object:children-changed", "focus:",
                                       "object:property-change:accessible-value",
                                       "object:property-change:accessible-name")
pyatspi.Registry.registerKeystrokeListener(on_key, mask=pyatspi.allModifiers(),
                                           kind=(pyatspi.KEY_PRESSED_EVENT,
                                                 pyatspi.KEY_RELEASED_EVENT),
                                           synchronous=True, preemptive=False)
out.write("ready\n")
pyatspi.Registry.start()
