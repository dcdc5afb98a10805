#!/usr/bin/env python3
"""A stand-in notification server on the session bus, for the end-to-end tests.

    notification_server.py TOKEN_FILE [--click-on-signal]

Answers every Notify, prints "notice ID SUMMARY: BODY" for each, and clicks each notice that
offers a default action the way a desktop's server does: the activation token read from
TOKEN_FILE (what raises a window on Wayland), then the action, both to the notice's sender
alone. With --click-on-signal it clicks only when sent SIGUSR1, the last such notice.
"""
import signal
import sys

from gi.repository import Gio, GLib

INTERFACE = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
NODE = Gio.DBusNodeInfo.new_for_xml("""
<node><interface name="org.freedesktop.Notifications">
  <method name="Notify">
    <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
    <arg type="u" direction="out"/>
  </method>
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
  <method name="GetServerInformation">
    <arg type="s" direction="out"/><arg type="s" direction="out"/>
    <arg type="s" direction="out"/><arg type="s" direction="out"/>
  </method>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  <signal name="ActivationToken"><arg type="u"/><arg type="s"/></signal>
</interface></node>""")

token_file = sys.argv[1]
click_on_signal = "--click-on-signal" in sys.argv[2:]
next_id = 1
last_clickable = None


def click(connection, sender, notice):
    with open(token_file) as f:
        token = f.read().strip()
    connection.emit_signal(sender, PATH, INTERFACE, "ActivationToken",
                           GLib.Variant("(us)", (notice, token)))
    connection.emit_signal(sender, PATH, INTERFACE, "ActionInvoked",
                           GLib.Variant("(us)", (notice, "default")))
    print(f"clicked {notice}", flush=True)
    return GLib.SOURCE_REMOVE


def click_last():
    if last_clickable:
        click(*last_clickable)
    return GLib.SOURCE_CONTINUE


def on_call(connection, sender, path, interface, method, params, invocation):
    global next_id, last_clickable
    if method == "Notify":
        _, replaces, _, summary, body, actions, _, _ = params.unpack()
        notice = replaces or next_id
        next_id += 1
        print(f"notice {notice} {summary}: {body}", flush=True)
        invocation.return_value(GLib.Variant("(u)", (notice,)))
        if "default" in actions[0::2]:
            last_clickable = (connection, sender, notice)
            if not click_on_signal:
                GLib.timeout_add(200, click, connection, sender, notice)
    elif method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "test", "1", "1.2")))
    else:
        invocation.return_value(None)


def on_bus(connection, name):
    connection.register_object(PATH, NODE.interfaces[0], on_call)


Gio.bus_own_name(Gio.BusType.SESSION, INTERFACE, Gio.BusNameOwnerFlags.NONE, on_bus,
                 lambda *_: print("serving", flush=True), lambda *_: sys.exit("name taken"))
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, click_last)
GLib.MainLoop().run()
