// Tells the ZANTOR program's session-bus service which window has the focus: whenever the
// service appears on the bus (a program started after the window got the focus, or the
// extension enabled while the program runs) and at every change of the focused window. At
// disable it withdraws its last report. The program hears only GNOME Shell's own connection.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

const BUS_NAME = 'io.github.zantor.Focus';
const OBJECT_PATH = '/io/github/zantor/Focus';
const INTERFACE = 'io.github.zantor.Focus';

// (instance, class, pid) of a window: on Wayland the class is the app_id; nothing focused is
// empty names.
export function windowReport(window) {
    if (!window)
        return ['', '', 0];
    const pid = window.get_pid();
    return [window.get_wm_class_instance() ?? '', window.get_wm_class() ?? '', pid > 0 ? pid : 0];
}

export default class ZantorFocusExtension extends Extension {
    enable() {
        this._focusChanged = global.display.connect('notify::focus-window', () => this._report());
        // Also told at once when the service is there now.
        this._serviceWatch = Gio.bus_watch_name_on_connection(Gio.DBus.session, BUS_NAME,
            Gio.BusNameWatcherFlags.NONE, () => this._report(), null);
    }

    disable() {
        global.display.disconnect(this._focusChanged);
        this._focusChanged = 0;
        Gio.bus_unwatch_name(this._serviceWatch);
        this._serviceWatch = 0;
        // No longer followed: the program must not keep the window last reported.
        this._send(windowReport(null));
    }

    _report() {
        this._send(windowReport(global.display.focus_window));
    }

    _send(report) {
        // Not started when the program is not running: nothing listens then.
        Gio.DBus.session.call(BUS_NAME, OBJECT_PATH, INTERFACE, 'WindowActivated',
            new GLib.Variant('(ssi)', report), null, Gio.DBusCallFlags.NO_AUTO_START, -1, null,
            null);
    }
}
