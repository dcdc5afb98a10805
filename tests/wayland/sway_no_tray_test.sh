#!/usr/bin/env bash
# End to end on sway (headless, native Wayland) without a bar: no tray host, and a compositor
# that cannot minimise.
# - a start with --hidden keeps the window unmapped and says once, in a notice, how to bring it
#   back; a second start shows it;
# - the function menu's second level at the screen's right edge opens left of the first level
#   (the compositor flips the popup; its place is the compositor's own configure event);
# - "Hide to tray" unmaps the window again without a second notice, and a click on the notice
#   shows it.
#   sway_no_tray_test.sh ZANTOR_BINARY RESOURCES_DIR HELPERS_DIR [SHOTS_DIR]
# Exits 77 (skipped) when sway, grim or python3-gi is missing, or when Qt has no Wayland platform.
set -euo pipefail

zantor=$1
resources=$2
helpers=$3
shots=${4:-}
source "$(dirname "$0")/compositor_support.sh"
source "$(dirname "$0")/../support/hot_spots.sh"

wl_require sway swaymsg grim
wl_require_qt_wayland
python=/usr/bin/python3 # the one the distribution's Python packages are for
"$python" -c 'from gi.repository import Gio' 2>/dev/null ||
    { echo "SKIPPED: python3-gi is not installed"; exit 77; }

wl_setup
start_sway 'default_floating_border none' 'default_border none'
start_pointer
home=$work/home

# A notification server that clicks a notice only when the test says so.
echo no-token >"$work/token"
chmod 644 "$work/token"
cp "$(dirname "$0")/notification_server.py" "$work/bin/"
chmod 644 "$work/bin/notification_server.py"
touch "$work/notices.log"
as_user_exec "$python" "$work/bin/notification_server.py" "$work/token" --click-on-signal \
    >"$work/notices.log" 2>&1 &
notices_pid=$!
wl_pids+=($notices_pid)
wait_for 10 grep -q '^serving' "$work/notices.log" || fail "the stand-in notification server did not start"

shown() { [ -n "$(sway_rect zantor)" ]; }
notices() { grep -c '^notice ' "$work/notices.log" || true; }

# --- A hidden start: no window, one notice saying how to come back.
wl_env+=(WAYLAND_DEBUG=client) # what the compositor tells the window, to standard error
start_zantor first --hidden
unset 'wl_env[-1]'
first_pid=$zantor_pid
wait_for 30 grep -q '^notice .*Start ZANTOR again' "$work/notices.log" ||
    fail "a hidden start without a tray said nothing: $(cat "$work/notices.log")"
shown && fail "a hidden start without a tray mapped the window"
grep -q 'xdg_toplevel@' "$work/first.err" && fail "a hidden start made a toplevel"

as_user zantor --simulate --home "$home" >"$work/second.out" 2>"$work/second.err" ||
    fail "the second start failed"
wait_for 10 shown || fail "a second start did not show the window"
wait_for 10 sway_focused zantor || fail "the window came back without the focus"

# click_until CONDITION X Y: clicks at X,Y until CONDITION holds (a click the compositor gives
# the window before the pointer's focus moved to it does not reach it); false after 5 tries.
click_until() {
    local condition=$1 tries
    for ((tries = 0; tries < 5; tries++)); do
        pointer abs "$2" "$3"
        pointer press
        pointer release
        wait_for 2 eval "$condition" && return 0
    done
    return 1
}

# --- The first level under its slot, and at the screen's bottom edge above it; the second level
# right of the first level, and at the screen's right edge left of it.
field() { # LAYOUT ENTRY N: field N of a hot spot
    grep "^$2=" "$home/skins/INI_EN/skin_$1_en.ini" | head -n 1 | cut -d= -f2 | cut -d, -f"$3"
}
menu_width=160 row_height=$((241 / 10)) sub_width=170 # menu_mask.jpg, advanced menu_mask.jpg
menu_height=$((10 * row_height + 1))
carrier_width=$((menu_width + sub_width + 1))
# The popups' places as the compositor configured them, relative to their parents: "x y w h".
popup_configures() {
    tail -n +"$((before + 1))" "$work/first.err" |
        sed -n 's/.*xdg_popup@[0-9]*\.configure(\(-\?[0-9]*\), \(-\?[0-9]*\), \([0-9]*\), \([0-9]*\)).*/\1 \2 \3 \4/p'
}
first_level() { popup_configures | awk -v w="$menu_width" '$3 == w' | tail -n 1; }
carried() { popup_configures | awk -v w="$carrier_width" '$3 == w' | tail -n 1; }
region() { # X Y WIDTH HEIGHT: the screen's pixels there, as a checksum
    as_user grim -t ppm -g "$1,$2 $3x$4" - 2>/dev/null | md5sum
}
# open_menu X Y SLOT: moves the window to X,Y and opens the slot's menu; sets wx and wy, the
# slot's sx, sy and sh (in the window), first_left and rows_top, the screen x and y of the
# first level's rows (its popup starts with a clear band of the slot's height above them), once
# the screen shows them there.
open_menu() {
    swaymsg "[app_id=zantor] move position $1 $2" >/dev/null
    wait_for 10 eval "[ \"\$(sway_rect zantor)\" = '$1 $2 800 600' ]" ||
        fail "the window did not move to $1,$2: $(sway_rect zantor)"
    read -r wx wy _ _ < <(sway_rect zantor)
    sx=$(field main "$3" 2) sy=$(field main "$3" 3) sh=$(field main "$3" 5)
    before=$(wc -l <"$work/first.err")
    pointer abs $((wx + sx + 20)) $((wy + sy + sh / 2))
    local below above
    below=$(region $((wx + sx)) $((wy + sy + sh)) $menu_width $menu_height)
    above=$(region $((wx + sx)) $((wy + sy - menu_height)) $menu_width $menu_height)
    click_until 'first_level | grep -q .' $((wx + sx + 20)) $((wy + sy + sh / 2)) ||
        fail "the slot's menu did not open (window at $1,$2)"
    local mx my
    read -r mx my _ _ < <(first_level)
    [ "$mx" = "$sx" ] ||
        fail "the first level is not at its slot's left: $(popup_configures | paste -sd'|')"
    first_left=$((wx + mx)) rows_top=$((wy + my + sh))
    local shown=$below
    ((rows_top > wy + sy)) || shown=$above
    wait_for 10 eval '[ "$(region $first_left $rows_top $menu_width $menu_height)" != "$shown" ]' ||
        fail "the first level's rows were not drawn where the compositor put them ($first_left,$rows_top)"
}
# second_level X: the first level of slot 21 (the right column's top) with the window at X,100,
# and its first heading's second level; sets rows_left, the screen x of the second level's rows.
second_level() {
    open_menu "$1" 100 21
    # Heading 7 (the mouse's own functions) opens the second level. The pointer reaches the menu
    # once the compositor has mapped it: moved along the row until the second level opens.
    local i
    for ((i = 0; i < 50; i++)); do
        pointer abs $((first_left + menu_width / 2 + i % 20)) $((rows_top + 6 * row_height + row_height / 2))
        [ -z "$(carried)" ] || break
        sleep 0.1
    done
    [ -n "$(carried)" ] || fail "no second level opened: popups $(popup_configures | paste -sd'|')"
    local cx
    read -r cx _ _ _ < <(carried)
    rows_left=$((first_left + cx + menu_width))
}
menus_closed() { # every popup made since the menu opened is gone again
    local since made gone
    since=$(tail -n +"$((before + 1))" "$work/first.err")
    made=$(grep -c 'get_popup(' <<<"$since" || true)
    gone=$(grep -c 'xdg_popup@[0-9]*\.destroy()' <<<"$since" || true)
    [ "$made" -gt 0 ] && [ "$gone" -ge "$made" ]
}
# Both menus close on a choice: the slot's own function (row 2, Right Click), so nothing changes.
# (A press outside them closes them too, but sway may then keep the button's grab on the gone
# popup, and the window gets no pointer motion for a while.)
close_menus() {
    click_until menus_closed $((first_left + menu_width / 2)) $((rows_top + row_height + row_height / 2)) ||
        fail "the menus did not close"
}

second_level 0
((rows_top == wy + sy + sh)) ||
    fail "with room below, the first level's rows ($rows_top) are not right under the slot ($((wy + sy)), $sh high)"
((rows_left == first_left + menu_width)) ||
    fail "away from the edge the second level ($rows_left) is not right of the first ($first_left)"
close_menus
# The window's right edge on the screen's.
second_level 480
if [ -n "$shots" ]; then
    mkdir -p "$shots"
    screenshot "$shots/sway-submenu-right-edge.png"
fi
((rows_left + sub_width <= first_left || rows_left >= first_left + menu_width)) ||
    fail "the second level ($rows_left, $sub_width wide) covers the first ($first_left, $menu_width wide)"
((rows_left >= 0 && rows_left + sub_width <= 1280)) ||
    fail "the second level ($rows_left, $sub_width wide) is off the screen"
close_menus

# At the screen's bottom edge (the window's lowest slot, 24, then ends 124 pixels above it): right
# above the slot, not over it; a click there chooses the row under the pointer (Right Click, row
# 2, for the Back button), which Save then writes.
choose_row() { # ROW: clicks the first level's row until the menus close
    local i
    for ((i = 0; i < 10; i++)); do
        pointer abs $((first_left + menu_width / 2 + i)) $((rows_top + ($1 - 1) * row_height + row_height / 2))
    done
    click_until menus_closed $((first_left + menu_width / 2)) $((rows_top + ($1 - 1) * row_height + row_height / 2)) ||
        fail "a click on row $1 of the menu chose nothing"
}
open_menu 0 400 24
if [ -n "$shots" ]; then screenshot "$shots/sway-menu-bottom-edge.png"; fi
((rows_top + menu_height == wy + sy)) ||
    fail "at the bottom edge the first level's rows ($rows_top, $menu_height high) are not right above the slot ($((wy + sy)))"
choose_row 2
swaymsg "[app_id=zantor] move position 0 100" >/dev/null # the Save button back on the screen
wait_for 10 eval '[ "$(sway_rect zantor)" = "0 100 800 600" ]' || fail "the window did not move back"
wx=0 wy=100
click_until 'grep -q "^K4=2$" "$home/skins/config/config.ini"' $((wx + $(field main 0 2) + 5)) $((wy + $(field main 0 3) + 5)) ||
    fail "the Back button was not given Right Click: $(grep '^K' "$home/skins/config/config.ini" | paste -sd' ')"

# --- Hide to tray: unmapped again, and no second notice.
read -r tx ty _ _ < <(spot_rect main kCloseToTray) || fail "no Hide to tray"
click_until '! shown' $((wx + tx + 5)) $((wy + ty + 5)) ||
    fail "Hide to tray left the window on the screen"
kill -0 "$first_pid" 2>/dev/null || fail "Hide to tray ended the program"
[ "$(notices)" = 1 ] || fail "the way back was told more than once: $(cat "$work/notices.log")"

# --- A click on the notice shows the window.
kill -USR1 "$notices_pid"
wait_for 10 grep -q '^clicked' "$work/notices.log" || fail "the notice was not clicked"
wait_for 10 shown || fail "a click on the notice did not show the window"

echo "PASSED: without a tray on sway the window stays unmapped, is told back once, comes back;" \
    "the first level flips above its slot at the screen's bottom edge, the second level left at its right edge"
