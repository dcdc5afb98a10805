#!/usr/bin/env bash
# End to end on KWin (kwin_wayland --virtual, native Wayland), without plasmashell: no tray host.
# - `zantor --hidden` starts minimised, not invisible;
# - a second start, with the activation token a launcher gets, brings it back unminimised;
# - hidden again (the window manager's close hides to the tray, here minimises), a second start
#   brings it back the same way.
#   kwin_test.sh ZANTOR_BINARY RESOURCES_DIR HELPERS_DIR
# Exits 77 (skipped) when kwin_wayland is missing, or Qt has no Wayland platform (qt6-wayland).
set -euo pipefail

zantor=$1
resources=$2
helpers=$3
source "$(dirname "$0")/compositor_support.sh"

wl_require kwin_wayland
qt_plugins=$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland-generic.so' 2>/dev/null | head -n 1)
[ -n "$qt_plugins" ] || { echo "SKIPPED: Qt's Wayland platform is not installed (qt6-wayland)"; exit 77; }

wl_setup
cp "$helpers/activation_token" "$work/bin/"
start_kwin

# The program's window as KWin sees it: "minimized=true|false", or nothing without a window.
probe=0
window_state() {
    probe=$((probe + 1))
    kwin_on_window "probe$probe" zantor "print('probe$probe minimized=' + w.minimized);"
    local line=""
    wait_for 5 bash -c "grep -q '^js: probe$probe ' '$work/kwin.log'" || return 0
    line=$(grep "^js: probe$probe " "$work/kwin.log" | tail -n 1)
    echo "${line#js: probe$probe }"
}
in_state() { [ "$(window_state)" = "$1" ]; }

second_start() { # NAME: a later start with a fresh activation token, as a launcher gives it
    local token
    token=$(as_user activation_token) || fail "KWin gave no activation token"
    as_user env XDG_ACTIVATION_TOKEN="$token" zantor --simulate --home "$work/home" \
        >"$work/$1.out" 2>"$work/$1.err" || fail "the $1 start failed"
}

start_zantor first --hidden
wait_for 30 in_state minimized=true || fail "a hidden start without a tray is not minimised: $(window_state)"
second_start second
wait_for 10 in_state minimized=false || fail "a second start left the window minimised"

kwin_script close "
var clients = workspace.clientList();
for (var i = 0; i < clients.length; ++i)
    if (String(clients[i].resourceClass) == 'zantor')
        clients[i].closeWindow();"
wait_for 10 in_state minimized=true || fail "hiding without a tray did not minimise: $(window_state)"
second_start third
wait_for 10 in_state minimized=false || fail "a second start after hiding left the window minimised"

grep -q 'systemTrayWindowChanged' "$work/first.err" && fail "Qt warned about the tray at start"
echo "PASSED: without a tray host on KWin, the window is minimised and a second start brings it back"
