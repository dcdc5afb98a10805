#!/usr/bin/env bash
# End to end, the program as a session starts and ends it, under Xvfb with trayer:
# - `zantor --hidden` (the autostart entry) docks in the tray without showing the window; a
#   second start shows it;
# - without a display, one line on stderr and exit status 1;
# - when the X server goes away, exit status 1, and the mouse still gets the exit report.
#   e2e_session_test.sh ZANTOR_BINARY RESOURCES_DIR
# Exits 77 (skipped) when Xvfb, xdotool or trayer is missing.
set -euo pipefail

zantor=$1
resources=$2

source "$(dirname "$0")/e2e_support.sh"
start_trayer || start_trayer || fail "trayer did not start"
sleep 0.5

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

echo "PASSED: hidden start, lost display and no display"
