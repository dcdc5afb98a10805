// The GNOME Shell focus extension's own logic, run under node with stand-ins for the Shell's
// modules: both forms (the module of GNOME 45 on, the script of 43 and 44) report the focused
// window whenever the program's service appears on the bus (at enable when it is there) and at
// each focus change, empty names when nothing has the focus; at disable they withdraw the last
// report, and say nothing after.
//   node --experimental-vm-modules extension_test.mjs EXTENSION_DIR LEGACY_DIR
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import vm from 'node:vm';

const [moduleDir, legacyDir] = process.argv.slice(2);

// A stand-in for global.display, Gio.DBus.session and GLib.Variant that records the calls.
function shellStandIn() {
    const calls = [];
    const handlers = new Map();
    const watchers = new Map(); // of the bus name: id → appeared
    let nextId = 1;
    const display = {
        focus_window: null,
        connect(signal, handler) {
            handlers.set(nextId, {signal, handler});
            return nextId++;
        },
        disconnect(id) {
            assert.ok(handlers.delete(id), `disconnect of unknown handler ${id}`);
        },
        focus(window) {
            this.focus_window = window;
            for (const {signal, handler} of handlers.values())
                if (signal === 'notify::focus-window')
                    handler();
        },
    };
    const Gio = {
        DBusCallFlags: {NO_AUTO_START: 1},
        BusNameWatcherFlags: {NONE: 0},
        bus_watch_name_on_connection(connection, name, flags, appeared, vanished) {
            assert.equal(connection, Gio.DBus.session);
            assert.equal(name, 'io.github.zantor.Focus');
            assert.equal(vanished, null);
            watchers.set(nextId, appeared);
            return nextId++;
        },
        bus_unwatch_name(id) {
            assert.ok(watchers.delete(id), `unwatch of unknown watcher ${id}`);
        },
        DBus: {
            session: {
                call(bus, path, iface, method, params, replyType, flags) {
                    calls.push({bus, path, iface, method, args: params.args, sig: params.sig,
                                flags});
                },
            },
        },
    };
    class Variant {
        constructor(sig, args) {
            this.sig = sig;
            this.args = args;
        }
    }
    // The program's service takes its name on the bus, as when it starts.
    const serviceAppears = () => {
        for (const appeared of watchers.values())
            appeared(Gio.DBus.session, 'io.github.zantor.Focus', ':1.7');
    };
    return {calls, handlers, watchers, serviceAppears, display, Gio, GLib: {Variant}};
}

function window(instance, windowClass, pid) {
    return {
        get_wm_class_instance: () => instance,
        get_wm_class: () => windowClass,
        get_pid: () => pid,
    };
}

function exercise(name, shell, extension) {
    const {calls, handlers, watchers, serviceAppears, display} = shell;
    display.focus_window = window('foot', 'foot', 41); // focused before the extension runs
    extension.enable();
    serviceAppears(); // the service is there: the watch says so at once
    display.focus(window(null, 'org.gnome.Nautilus', 42)); // a Wayland window: no instance
    serviceAppears(); // the program restarted: told the window focused now
    display.focus(window('steam_app_1', 'steam_app_1', -1)); // no pid known
    display.focus(null);
    display.focus(window('foot', 'foot', 41));
    extension.disable();
    assert.equal(handlers.size, 0, `${name}: a handler is left after disable`);
    assert.equal(watchers.size, 0, `${name}: the bus name is still watched after disable`);
    display.focus(window('late', 'late', 7));
    serviceAppears();
    assert.deepEqual(calls.map(c => Array.from(c.args)), [
        ['foot', 'foot', 41],
        ['', 'org.gnome.Nautilus', 42],
        ['', 'org.gnome.Nautilus', 42],
        ['steam_app_1', 'steam_app_1', 0],
        ['', '', 0],
        ['foot', 'foot', 41],
        ['', '', 0], // withdrawn at disable
    ], `${name}: reports`);
    for (const call of calls) {
        assert.deepEqual([call.bus, call.path, call.iface, call.method, call.sig, call.flags],
            ['io.github.zantor.Focus', '/io/github/zantor/Focus', 'io.github.zantor.Focus',
             'WindowActivated', '(ssi)', 1], `${name}: the call`);
    }
    console.log(`PASSED: ${name}`);
}

async function moduleForm() {
    const shell = shellStandIn();
    const context = vm.createContext({global: {display: shell.display}});
    const synthetic = (names, values) => new vm.SyntheticModule(names, function () {
        for (const n of names)
            this.setExport(n, values[n]);
    }, {context});
    const stands = {
        'gi://Gio': synthetic(['default'], {default: shell.Gio}),
        'gi://GLib': synthetic(['default'], {default: shell.GLib}),
        'resource:///org/gnome/shell/extensions/extension.js':
            synthetic(['Extension'], {Extension: class {
                constructor(metadata) {
                    this.metadata = metadata;
                }
            }}),
    };
    const source = readFileSync(`${moduleDir}/extension.js`, 'utf8');
    const module = new vm.SourceTextModule(source, {context});
    await module.link(specifier => {
        assert.ok(specifier in stands, `unexpected import ${specifier}`);
        return stands[specifier];
    });
    await module.evaluate();
    const Extension = module.namespace.default;
    exercise('GNOME 45 module', shell, new Extension({uuid: 'zantor-focus@zantor.github.io'}));
}

function legacyForm() {
    const shell = shellStandIn();
    const context = vm.createContext({
        global: {display: shell.display},
        imports: {gi: {Gio: shell.Gio, GLib: shell.GLib}},
    });
    vm.runInContext(`${readFileSync(`${legacyDir}/extension.js`, 'utf8')}\nthis.made = init();`,
        context);
    exercise('GNOME 43 script', shell, context.made);
}

function metadata() {
    const modern = JSON.parse(readFileSync(`${moduleDir}/metadata.json`, 'utf8'));
    const legacy = JSON.parse(readFileSync(`${legacyDir}/metadata.json`, 'utf8'));
    assert.equal(modern.uuid, 'zantor-focus@zantor.github.io');
    assert.equal(legacy.uuid, modern.uuid);
    assert.ok(modern['shell-version'].every(v => Number(v) >= 45));
    assert.ok(legacy['shell-version'].every(v => Number(v) < 45));
}

metadata();
await moduleForm();
legacyForm();
