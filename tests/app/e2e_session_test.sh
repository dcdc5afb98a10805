#!/usr/bin/env bash
# End to end, the program as a session starts and ends it, under Xvfb with trayer:
# - `zantor --hidden` (the autostart entry) docks in the tray without showing the window; a
#   second start shows it;
# - on the real backend with no mouse, `zantor --hidden` shows no box and waits in the tray;
# - beside a session bus that accepts and never answers, the window shows and SIGTERM ends it;
# - without a display, one line on stderr and exit status 1;
# - when the X server goes away, exit status 1, and the mouse still gets the exit report.
#   e2e_session_test.sh ZANTOR_BINARY RESOURCES_DIR
# Exits 77 (skipped) when Xvfb, xdotool or trayer is missing.
set -euo pipefail

zantor=$1
resources=$2

source "$(dirname "$0")/e2e_support.sh"
# Any visible window of the program wider than a tray icon: the window or a message box.
visible_box() {
    local id
    for id in $(xdotool search --onlyvisible --classname '^zantor$' 2>/dev/null); do
        local width
        width=$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
        [ -n "$width" ] && [ "$width" -ge 64 ] && return 0
    done
    return 1
}
no_tray_icon() { ! tray_icon >/dev/null; }

start_trayer || start_trayer || fail "trayer did not start"
sleep 0.5

echo "== a hidden start on the real backend, no mouse"
if compgen -G "/dev/hidraw*" >/dev/null; then
    echo "(skipped: this machine has hidraw devices, one may be the mouse)"
else
    "$zantor" --hidden --home "$home" >/dev/null 2>"$work/stderr" &
    waiting_pid=$!
    pids+=($waiting_pid)
    wait_for 10 tray_icon >/dev/null || fail "no tray icon while waiting for the mouse"
    sleep 1
    kill -0 "$waiting_pid" 2>/dev/null || fail "a start with the session ended without the mouse"
    ! visible_main || fail "the window showed while waiting for the mouse"
    ! visible_box || fail "a box showed while waiting for the mouse"
    grep -qx 'zantor: waiting in the tray for the mouse' "$work/stderr" ||
        fail "no word about waiting for the mouse"
    kill "$waiting_pid"
    wait "$waiting_pid" || true
    wait_for 5 no_tray_icon || fail "the tray icon outlived the program"
fi

echo "== a session bus that accepts and never answers"
python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(16)
while True: time.sleep(60)' "$work/hung-bus" &
pids+=($!)
wait_for 5 test -S "$work/hung-bus" || fail "the stand-in bus did not start"
DBUS_SESSION_BUS_ADDRESS="unix:path=$work/hung-bus" "$zantor" --simulate --home "$home" \
    >/dev/null 2>"$work/stderr" &
hung_pid=$!
pids+=($hung_pid)
wait_for 20 visible_main || fail "the window did not show beside a session bus that never answers"
grep -q 'does not answer; going on without it' "$work/stderr" || fail "no word about the bus"
kill -TERM "$hung_pid"
status=0
wait "$hung_pid" || status=$?
[ "$status" -eq 0 ] || fail "SIGTERM was not taken beside a hung bus: status $status"

echo "== a hidden start"
"$zantor" --simulate --trace --hidden --home "$home" >"$work/trace" 2>"$work/stderr" &
zantor_pid=$!
pids+=($zantor_pid)
wait_for 10 tray_icon >/dev/null || fail "no tray icon docked after a hidden start"
sleep 0.5
! visible_main || fail "a hidden start showed the window"
timeout 10 "$zantor" --simulate --home "$home" >/dev/null 2>&1 || fail "a second start failed"
wait_for 5 visible_main || fail "a second start did not show the window"

echo "== the display goes away"
kill "${pids[0]}" # Xvfb, started first
wait_for 10 bash -c "! kill -0 $zantor_pid 2>/dev/null" || fail "zantor outlived its display"
status=0
wait "$zantor_pid" || status=$?
[ "$status" -eq 1 ] || fail "zantor ended with status $status when the display went away"
grep -qx 'zantor: the connection to the display was lost' "$work/stderr" ||
    fail "no word about the lost display"
last=$(grep ' > ' "$work/trace" | tail -n 1)
[[ $last == *"> 07 20 "* ]] || fail "the last report is not the exit report: $last"

echo "== no display"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$zantor" --simulate --home "$home" >/dev/null \
    2>"$work/stderr" || status=$?
[ "$status" -eq 1 ] || fail "without a display zantor ended with status $status"
[ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "more than one line without a display"
grep -q '^zantor: cannot open a window: .*DISPLAY is not set' "$work/stderr" ||
    fail "the line does not say why"

echo "PASSED: hidden start, a hung session bus, lost display and no display"
