#!/usr/bin/env bash
# End to end: the real zantor on the simulated mouse, under Xvfb with trayer as the tray host,
# driven with xdotool. Changes a DPI step, applies it, closes to the tray, is brought back by a
# second start, quits from the tray menu, then checks the reports the simulated mouse received
# (--trace) and the saved config.ini.
#   e2e_tray_test.sh ZANTOR_BINARY RESOURCES_DIR
# Exits 77 (skipped) when Xvfb, xdotool or trayer is missing.
set -euo pipefail

zantor=$1
resources=$2

source "$(dirname "$0")/e2e_support.sh"
start_trayer || start_trayer || fail "trayer did not start"
sleep 0.5

"$zantor" --simulate --trace --home "$home" >"$work/trace" 2>"$work/stderr" &
zantor_pid=$!
pids+=($zantor_pid)

wait_for 10 window_of_size 800x600 >/dev/null || fail "the window did not appear"
main=$(window_of_size 800x600)

# Level 2, step 3 (twelve steps a level), then apply.
click_spot main kStepCells $((12 * 2 + 3))
sleep 0.2
click_spot main kApply
sleep 0.3

# Close to the tray; a second start brings the window back and ends at once.
click_spot main kCloseToTray
wait_for 5 bash -c "$(declare -f visible_main); ! visible_main" || fail "the window did not hide"
second=0
timeout 10 "$zantor" --simulate --home "$home" >/dev/null 2>&1 || second=$?
[ "$second" -eq 0 ] || fail "a second start ended with status $second"
wait_for 5 visible_main || fail "a second start did not bring the window back"

# Quit from the tray menu: its last row, "Exit Driver" below a separator (four 20-pixel rows
# and a 1-pixel separator in English, about as wide as its longest text, "Game profiles…").
tray_menu() {
    local id
    for id in $(windows); do
        xdotool getwindowgeometry "$id" 2>/dev/null | grep -Eq 'Geometry: (1[0-6][0-9])x81$' &&
            echo "$id" && return 0
    done
    return 1
}
wait_for 10 tray_icon >/dev/null || fail "no tray icon docked in the tray"
xdotool mousemove --window "$(tray_icon)" 8 8 click 3
wait_for 5 tray_menu >/dev/null || fail "the tray menu did not open: $(for id in $(windows); do xdotool getwindowgeometry "$id" 2>/dev/null | grep Geometry; done | sort -u | tr "\n" " ")"
xdotool mousemove --window "$(tray_menu)" 30 71 click 1

wait_for 10 bash -c "! kill -0 $zantor_pid 2>/dev/null" || fail "zantor did not end"
status=0
wait "$zantor_pid" || status=$?
[ "$status" -eq 0 ] || fail "zantor ended with status $status"

# The simulated mouse got level 2 at step code 4 (the fourth step) once, on apply, and the
# exit report last.
dpi_reports=$(grep -Ec '> 07 09 [0-9A-F]{2} 4A ' "$work/trace" || true)
[ "$dpi_reports" -eq 1 ] || fail "expected one DPI report of level 2 at step code 4, got $dpi_reports"
last=$(grep ' > ' "$work/trace" | tail -n 1)
[[ $last == *"> 07 20 "* ]] || fail "the last report is not the exit report: $last"

saved=$(awk -F= '/^\[/{section=$0} section=="[Config1]" && $1=="DPI_SET2"{print $2}' \
    "$home/skins/config/config.ini")
[ "$saved" = 3 ] || fail "config.ini holds DPI_SET2=$saved in Config1, expected 3"

echo "PASSED: step applied, reports and config.ini as expected"
