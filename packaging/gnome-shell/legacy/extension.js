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
        this._report();
    }

    disable() {
        global.display.disconnect(this._focusChanged);
        this._focusChanged = 0;
    }

    _report() {
        Gio.DBus.session.call(BUS_NAME, OBJECT_PATH, INTERFACE, 'WindowActivated',
            new GLib.Variant('(ssi)', windowReport(global.display.focus_window)), null,
            Gio.DBusCallFlags.NO_AUTO_START, -1, null, null);
    }
}

function init() {
    return new ZantorFocusExtension();
}
