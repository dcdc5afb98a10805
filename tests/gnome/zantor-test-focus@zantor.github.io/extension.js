// For the end-to-end tests only. A headless Shell without input devices moves the focus to no
// new window by itself, and org.gnome.Shell.Eval is off outside unsafe mode: this gives a
// window the focus on request, over the session bus.
const {Gio} = imports.gi;
const Main = imports.ui.main;

const INTERFACE = `<node>
  <interface name="io.github.zantor.TestFocus">
    <method name="Activate">
      <arg type="s" direction="in" name="wmClass"/>
      <arg type="b" direction="out" name="found"/>
    </method>
    <method name="Focused">
      <arg type="s" direction="out" name="wmClass"/>
    </method>
  </interface>
</node>`;

class TestFocus {
    enable() {
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._object.export(Gio.DBus.session, '/io/github/zantor/TestFocus');
    }

    disable() {
        this._object.unexport();
        this._object = null;
    }

    Activate(wmClass) {
        const actor = global.get_window_actors().find(
            a => a.meta_window.get_wm_class() === wmClass);
        if (!actor)
            return false;
        Main.activateWindow(actor.meta_window);
        return true;
    }

    Focused() {
        const window = global.display.focus_window;
        return window ? window.get_wm_class() || '' : '';
    }
}

function init() {
    return new TestFocus();
}
