#!/usr/bin/env bash
# End to end: the pointer and the keyboard as a user meets them, on the real X server.
# - A key held for a second while recording, with the processors busy, records one press and
#   one release (X repeats a held key as release and press pairs).
# - Dragging the window by empty skin while a button's drop-down menu is open moves it exactly
#   as without the menu, with no window manager and under openbox.
#   e2e_input_test.sh ZANTOR_BINARY ZANTORCTL_BINARY RESOURCES_DIR
# Exits 77 (skipped) when Xvfb, xdotool, trayer or openbox is missing.
set -euo pipefail

zantor=$1
zantorctl=$2
resources=$3

if ! command -v openbox >/dev/null; then
    echo "SKIPPED: openbox is not installed (Debian: apt-get install openbox)"
    exit 77
fi
source "$(dirname "$0")/e2e_support.sh"

"$zantor" --simulate --home "$home" >"$work/trace" 2>"$work/stderr" &
zantor_pid=$!
pids+=($zantor_pid)
wait_for 10 visible_main || fail "the window did not appear"
main=$(window_of_size 800x600)

click_in() { # PAGE NAME [I]
    click_spot "$@"
    sleep 0.3
}

# --- A held key under load.
click_in main kAdvancedTab
# A new macro named "held" (the name field is entry 4 of the layout's EDIT section).
IFS=, read -r _ x y w h _ < <(grep '^4=' "$home/skins/INI_EN/skin_advance_en.ini" | sed -n '$p' |
    cut -d= -f2)
xdotool mousemove --window "$main" $((x + w / 2)) $((y + h / 2)) click 1
xdotool key ctrl+a type held
click_in advanced kAddMacro # it is selected
click_in advanced kRecord
load=()
for _ in 1 2 3 4; do
    bash -c 'while :; do :; done' &
    load+=($!)
    pids+=($!)
done
xdotool keydown a
sleep 1
xdotool keyup a
sleep 0.3
kill "${load[@]}"
click_in advanced kRecord # stop
click_in advanced kSaveMacros
listing=$("$zantorctl" --home "$home" macros) || fail "zantorctl macros failed"
events=$(sed -n 's/^  [0-9]*  "held"  .*, \([0-9]*\) events\?$/\1/p' <<<"$listing")
[ "$events" = 2 ] || fail "holding A recorded ${events:-?} events, expected 2: $listing"

# --- Dragging with the drop-down menu open.
position() {
    xdotool getwindowgeometry "$main" | sed -n 's/.*Position: \([-0-9]*\),\([-0-9]*\).*/\1 \2/p'
}
read -r empty_x empty_y < <(empty_skin) || fail "no empty skin between the bottom bar's buttons"
drag_by_50() { # [open-menu] DESCRIPTION
    # From the same place each time: the pointer stays inside the screen.
    xdotool windowmove "$main" 100 100
    wait_for 5 bash -c "xdotool getwindowgeometry $main | grep -q 'Position: 100,100'" ||
        fail "$2: the window did not move to 100,100"
    local x y
    read -r x y < <(position)
    if [ -n "${1:-}" ]; then
        click_in main kButtonSlots 2 # the middle button: no warning first
        wait_for 5 xdotool search --onlyvisible --name '^MainMenuDlg$' >/dev/null ||
            fail "the drop-down menu did not open"
    fi
    xdotool mousemove $((x + empty_x)) $((y + empty_y)) mousedown 1
    sleep 0.2
    for step in 10 20 30 40 50; do
        xdotool mousemove $((x + empty_x + step)) $((y + empty_y + step))
        sleep 0.05
    done
    sleep 0.2
    xdotool mouseup 1
    sleep 0.4
    local nx ny
    read -r nx ny < <(position)
    [ "$((nx - x)) $((ny - y))" = "50 50" ] ||
        fail "${2}: a drag of +50,+50 moved the window from $x,$y to $nx,$ny"
    if xdotool search --onlyvisible --name '^MainMenuDlg$' >/dev/null; then
        fail "${2}: the drop-down menu stayed open"
    fi
}
click_in main kMainTab
drag_by_50 "" "no window manager, no menu"
drag_by_50 menu "no window manager, menu open"

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 10 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
    fail "openbox did not start"
sleep 0.5
drag_by_50 "" "openbox, no menu"
drag_by_50 menu "openbox, menu open"

echo "PASSED: a held key records two events under load; drags move the window exactly"
