#!/usr/bin/env bash
# End to end on KWin (kwin_wayland --virtual, native Wayland), without plasmashell: no tray host.
# - `zantor --hidden` starts minimised, not invisible;
# - a second start from a terminal, without an activation token, brings it back unminimised and
#   with the focus, and it stays so;
# - hidden again (the window manager's close hides to the tray, here minimises), a second start
#   with the activation token a launcher gets brings it back, and so does one without;
# - open behind another program's window, a start without a token brings it forward;
# - hidden again, a click on the notice of an automatic switch brings it back: the desktop's
#   notification server (a stand-in) hands over the activation token with the click.
#   kwin_test.sh ZANTOR_BINARY RESOURCES_DIR HELPERS_DIR ZANTORCTL_BINARY
# (HELPERS_DIR holds activation_token and toplevel.)
# Exits 77 (skipped) when kwin_wayland is missing, or Qt has no Wayland platform (qt6-wayland).
set -euo pipefail

zantor=$1
resources=$2
helpers=$3
zantorctl=$4
source "$(dirname "$0")/compositor_support.sh"

wl_require kwin_wayland
qt_plugins=$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland-generic.so' 2>/dev/null | head -n 1)
[ -n "$qt_plugins" ] || { echo "SKIPPED: Qt's Wayland platform is not installed (qt6-wayland)"; exit 77; }

wl_setup
cp "$helpers/activation_token" "$helpers/toplevel" "$work/bin/"
cp "$zantorctl" "$work/bin/zantorctl"
cp "$(dirname "$zantorctl")/zantorctl-commands.so" "$work/bin/" # the commands it loads
python=/usr/bin/python3 # the one the distribution's Python packages are for
"$python" -c 'from gi.repository import Gio' 2>/dev/null ||
    { echo "SKIPPED: python3-gi is not installed"; exit 77; }
start_kwin
game=zg$$
as_user zantorctl --home "$work/home" auto add "$game" 3 >/dev/null || fail "auto add failed"

# The program's window as KWin sees it: "minimized=true|false", or nothing without a window;
# `window_state active` asks whether it has the focus instead ("active=true|false").
probe=0
window_state() {
    probe=$((probe + 1))
    local what="'minimized=' + w.minimized"
    [ "${1:-}" = active ] && what="'active=' + (workspace.activeClient === w)"
    kwin_on_window "probe$probe" zantor "print('probe$probe ' + $what);"
    local line=""
    wait_for 5 bash -c "grep -q '^js: probe$probe ' '$work/kwin.log'" || return 0
    line=$(grep "^js: probe$probe " "$work/kwin.log" | tail -n 1)
    echo "${line#js: probe$probe }"
}
in_state() { [ "$(window_state "${2:-}")" = "$1" ]; }

second_start() { # NAME: a later start with a fresh activation token, as a launcher gives it
    local token
    token=$(as_user activation_token) || fail "KWin gave no activation token"
    as_user env XDG_ACTIVATION_TOKEN="$token" zantor --simulate --home "$work/home" \
        >"$work/$1.out" 2>"$work/$1.err" || fail "the $1 start failed"
}

# NAME: a later start from a terminal or a script, which has no token to hand on.
tokenless_start() {
    as_user zantor --simulate --home "$work/home" >"$work/$1.out" 2>"$work/$1.err" ||
        fail "the $1 start failed"
    wait_for 10 in_state minimized=false || fail "a $1 start without a token left the window minimised"
    wait_for 10 in_state active=true active ||
        fail "a $1 start without a token did not give the window the focus: $(window_state active)"
    # Nothing minimises it again behind the user's back.
    sleep 2
    in_state minimized=false || fail "2 s after a $1 start without a token: $(window_state)"
}

start_zantor first --hidden
wait_for 30 in_state minimized=true || fail "a hidden start without a tray is not minimised: $(window_state)"
tokenless_start second

# The window manager's close: hides to the tray, here minimises.
hide_window() {
    kwin_on_window "hide$1" zantor "w.closeWindow();"
    wait_for 10 in_state minimized=true || fail "hiding without a tray did not minimise: $(window_state)"
}
hide_window first
second_start third
wait_for 10 in_state minimized=false || fail "a second start after hiding left the window minimised"
hide_window second
tokenless_start fourth

# Open, but behind another program's window that has the focus: a start without a token brings
# it forward.
as_user_exec toplevel zk-front >"$work/zk-front.log" 2>&1 &
wl_pids+=($!)
wait_for 10 in_state active=false active || fail "another window did not take the focus: $(window_state active)"
tokenless_start fifth

hide_window again
as_user activation_token >"$work/token" || fail "KWin gave no activation token"
chmod 644 "$work/token"
touch "$work/notices.log"
# A copy in the work folder: the session's user may not reach the checkout.
cp "$(dirname "$0")/notification_server.py" "$work/bin/"
chmod 644 "$work/bin/notification_server.py"
as_user_exec "$python" "$work/bin/notification_server.py" "$work/token" >"$work/notices.log" 2>&1 &
wl_pids+=($!)
wait_for 10 grep -q '^serving' "$work/notices.log" || fail "the stand-in notification server did not start"
cp /bin/sleep "$work/bin/$game"
as_user_exec "$work/bin/$game" 60 &
wl_pids+=($!)
wait_for 10 grep -q "^notice .*$game" "$work/notices.log" ||
    fail "no notice of the switch to the running program: $(cat "$work/notices.log")"
wait_for 10 grep -q '^clicked' "$work/notices.log" || fail "the notice offered nothing to click"
wait_for 10 in_state minimized=false || fail "a click on the notice left the window minimised"

grep -q 'systemTrayWindowChanged' "$work/first.err" && fail "Qt warned about the tray at start"
echo "PASSED: without a tray host on KWin, the window is minimised; a second start (with a token or without) and a click on a notice bring it back"
