// GNOME Shell 43 and 44, which load extensions as scripts: the same as the module of 45 on.
const {Gio, GLib} = imports.gi;

const BUS_NAME = 'io.github.zantor.Focus';
const OBJECT_PATH = '/io/github/zantor/Focus';
const INTERFACE = 'io.github.zantor.Focus';

function windowReport(window) {
    if (!window)
        return ['', '', 0];
    const pid = window.get_pid();
    const instance = window.get_wm_class_instance();
    const windowClass = window.get_wm_class();
    return [instance ? instance : '', windowClass ? windowClass : '', pid > 0 ? pid : 0];
}

class ZantorFocusExtension {
    enable() {
        this._focusChanged = global.display.connect('notify::focus-window', () => this._report());
        this._serviceWatch = Gio.bus_watch_name_on_connection(Gio.DBus.session, BUS_NAME,
            Gio.BusNameWatcherFlags.NONE, () => this._report(), null);
    }

    disable() {
        global.display.disconnect(this._focusChanged);
        this._focusChanged = 0;
        Gio.bus_unwatch_name(this._serviceWatch);
        this._serviceWatch = 0;
        this._send(windowReport(null));
    }

    _report() {
        this._send(windowReport(global.display.focus_window));
    }

    _send(report) {
        Gio.DBus.session.call(BUS_NAME, OBJECT_PATH, INTERFACE, 'WindowActivated',
            new GLib.Variant('(ssi)', report), null, Gio.DBusCallFlags.NO_AUTO_START, -1, null,
            null);
    }
}

function init() {
    return new ZantorFocusExtension();
}
