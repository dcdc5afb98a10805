#!/usr/bin/env bash
# End to end on sway (headless, native Wayland), with swaybar as the tray host:
# - the window is shaped: a pixel the mask leaves out shows the background, and its input
#   region leaves that pixel out too;
# - dragging empty skin moves the window (the compositor's move);
# - the tray menu opens at the icon while the window is shown and has had input, and after "Hide
#   to tray"; a second start then shows the window again;
# - keys typed while recording (the window has the focus) are recorded as typed, also through
#   the keymap of a virtual keyboard: digits and symbols, and modifiers it gives as state only;
# - a message box stays in front of the window it blocks when the window is clicked;
# - the menus answer the keyboard: a button slot's menu and the event list's (Shift+F10).
#   sway_test.sh ZANTOR_BINARY ZANTORCTL_BINARY RESOURCES_DIR HELPERS_DIR [SHOTS_DIR]
# SHOTS_DIR, when given, keeps the screenshots. Exits 77 (skipped) when sway, grim or wtype is
# missing, or when Qt has no Wayland platform (qt6-wayland).
set -euo pipefail

zantor=$1
zantorctl=$2
resources=$3
helpers=$4
shots=${5:-}
source "$(dirname "$0")/compositor_support.sh"
source "$(dirname "$0")/../support/hot_spots.sh"

wl_require sway swaymsg grim wtype
qt_plugins=$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland-generic.so' 2>/dev/null | head -n 1)
[ -n "$qt_plugins" ] || { echo "SKIPPED: Qt's Wayland platform is not installed (qt6-wayland)"; exit 77; }

wl_setup
cp "$zantorctl" "$work/bin/zantorctl"
cp "$(dirname "$zantorctl")/zantorctl-commands.so" "$work/bin/" # the commands it loads
start_sway 'default_floating_border none' 'default_border none' \
    'bar {' 'position top' 'tray_output *' '}'
start_pointer
home=$work/home

shown() { [ -n "$(sway_rect zantor)" ]; }
wl_env+=(WAYLAND_DEBUG=client) # what the window asks of the compositor, to standard error
start_zantor first
unset 'wl_env[-1]' # later commands without it
wait_for 30 shown || fail "the window did not appear"
read -r wx wy ww wh < <(sway_rect zantor)
[ "$ww $wh" = "800 600" ] || fail "the window is ${ww}x$wh, not 800x600"

# --- The shape. The mask's top-left corner is cut off; a point well inside is skin.
pixel() { # X Y: "rrggbb" of the screen there
    as_user grim -t ppm -g "$1,$2 1x1" - | tail -c 3 | od -An -tx1 | tr -d ' \n'
}
background=335577
skin_drawn() { [ "$(pixel $((wx + 400)) $((wy + 300)))" != "$background" ]; }
wait_for 30 skin_drawn || fail "the window painted nothing"
corner=$(pixel $((wx + 1)) $((wy + 1)))
[ "$corner" = "$background" ] || fail "the cut-off corner shows $corner, not the background"
if [ -n "$shots" ]; then
    mkdir -p "$shots"
    screenshot "$shots/sway-main.png"
fi

click_at() { # X Y (screen)
    pointer abs "$1" "$2"
    pointer press
    pointer release
}
click_in() { # PAGE NAME [I]: a hot spot (see spot in hot_spots.sh)
    local cx cy
    read -r cx cy < <(spot_centre "$@") || fail "no hot spot $*"
    click_at $((wx + cx)) $((wy + cy))
    sleep 0.3
}

# --- The drag: empty skin of the bottom bar, between the web-site and hide-to-tray buttons.
# The compositor's move starts once the program's request arrives, a moment after the press:
# nudge the pointer until the window follows, then drag to 50,50 from where the move began.
read -r ex ey < <(empty_skin) || fail "no empty skin between the bottom bar's buttons"
pointer abs $((wx + ex)) $((wy + ey))
pointer press
px=$((wx + ex)) py=$((wy + ey))
for ((i = 0; i < 100; i++)); do
    px=$((px + 1)) py=$((py + 1))
    pointer abs $px $py
    read -r nx ny _ < <(sway_rect zantor)
    [ "$nx $ny" = "$wx $wy" ] || break
    sleep 0.1
done
[ "$nx $ny" != "$wx $wy" ] || fail "the window did not follow a drag"
startx=$((px - (nx - wx))) starty=$((py - (ny - wy)))
for step in 10 20 30 40 50; do
    pointer abs $((startx + step)) $((starty + step))
done
pointer release
moved() { [ "$(sway_rect zantor)" = "$((wx + 50)) $((wy + 50)) 800 600" ]; }
wait_for 10 moved || fail "a drag of +50,+50 moved the window from $wx,$wy to $(sway_rect zantor)"
read -r wx wy _ _ < <(sway_rect zantor)

# The number of events of the last macro the saved library lists, in $events ($listing: all).
last_macro_events() {
    listing=$(as_user zantorctl --home "$home" macros) || fail "zantorctl macros failed"
    events=$(sed -n 's/^  [0-9]*  ".*"  .*, \([0-9]*\) events\?$/\1/p' <<<"$listing" | tail -n 1)
}

# --- Recording: the advanced page, a new macro, then keys typed while it records.
click_in main kAdvancedTab
IFS=, read -r _ x y w h _ < <(grep '^4=' "$home/skins/INI_EN/skin_advance_en.ini" | sed -n '$p' |
    cut -d= -f2)
click_at $((wx + x + w / 2)) $((wy + y + h / 2))
sleep 0.3
# Each wtype run is a new virtual keyboard with its own keymap, and a key sent right after it
# can arrive before the program took the keymap: it waits first.
as_user wtype -s 500 typed
click_in advanced kAddMacro # it is selected, and listed last
click_in advanced kRecord
if [ -n "$shots" ]; then screenshot "$shots/sway-recording.png"; fi
# wtype brings a keymap of its own (its first key on keycode 9, Escape's, the next on 10, …):
# the keys are recorded as typed, not by those positions.
as_user wtype -s 500 abc -P Shift_L -k x -p Shift_L -k F5 -P Control_L -k c -p Control_L
# Digits and symbols land on keycodes of the digit row; modifiers come as state only (Ctrl set
# around F5, the capital B with no Shift at all): each is recorded as typed.
as_user wtype -s 500 12
as_user wtype -s 500 a-b
as_user wtype -s 500 "the fox 12"
as_user wtype -s 500 -M ctrl -k F5 -m ctrl
as_user wtype -s 500 aB
click_in advanced kRecord # stop
click_in advanced kSaveMacros
recorded=$(as_user zantorctl --home "$home" macros --json | python3 -c '
import json, sys
lines = json.load(sys.stdin)[-1]["lines"]
print(" ".join(line for line in lines if not line.startswith(" ")))') || fail "zantorctl macros failed"
expected="[↓]A [↑]A [↓]B [↑]B [↓]C [↑]C [↓]LSHIFT [↓]X [↑]X [↑]LSHIFT [↓]F5 [↑]F5"
expected+=" [↓]LCONTROL [↓]C [↑]C [↑]LCONTROL"
expected+=" [↓]1 [↑]1 [↓]2 [↑]2"
expected+=" [↓]A [↑]A [↓]- [↑]- [↓]B [↑]B"
expected+=" [↓]T [↑]T [↓]H [↑]H [↓]E [↑]E [↓]SPACE [↑]SPACE [↓]F [↑]F [↓]O [↑]O [↓]X [↑]X"
expected+=" [↓]SPACE [↑]SPACE [↓]1 [↑]1 [↓]2 [↑]2"
expected+=" [↓]LCONTROL [↓]F5 [↑]F5 [↑]LCONTROL"
expected+=" [↓]A [↑]A [↓]LSHIFT [↓]B [↑]B [↑]LSHIFT"
[ "$recorded" = "$expected" ] || fail "typing recorded: $recorded
expected: $expected"

# --- A box stays in front of the window it blocks: adding the name again says "Repeat name";
# a click on the window (sway raises a clicked window) brings the box back on top, focused.
zantor_windows() { # the program's floating windows, bottom to top: "WIDTHxHEIGHT focused visible"
    swaymsg -r -t get_tree | python3 -c '
import json, sys
def walk(node):
    for window in node.get("floating_nodes", []):
        if window.get("app_id") == "zantor":
            print("%dx%d %s %s" % (window["rect"]["width"], window["rect"]["height"],
                                   window["focused"], window.get("visible")))
    for child in node.get("nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}
box_on_top() { # the top window is not the main one, and it has the focus and shows
    local top
    top=$(zantor_windows | tail -n 1)
    [ "$(zantor_windows | wc -l)" = 2 ] && [ "${top%% *}" != 800x600 ] && [ "${top#* }" = "True True" ]
}
focus_moves() { # which of the program's windows took the focus, in order: main or box
    python3 -c '
import json, sys
for line in open(sys.argv[1]):
    try:
        event = json.loads(line)
    except ValueError:
        continue
    window = event.get("container") or {}
    if event.get("change") == "focus" and window.get("app_id") == "zantor":
        print("main" if window["rect"]["width"] == 800 else "box")' "$work/focus.log" | tr '\n' ' '
}
click_in advanced kAddMacro # the name again
wait_for 10 box_on_top || fail "the \"Repeat name\" box did not open in front: $(zantor_windows)"
swaymsg -m -t subscribe '["window"]' >>"$work/focus.log" 2>&1 &
wl_pids+=($!)
# Listening once a mark (a window event of its own) comes through.
listening() {
    swaymsg '[app_id=zantor] mark --add --toggle zantor-probe' >/dev/null
    grep -q '"change": "mark"' "$work/focus.log"
}
wait_for 10 listening || fail "sway's window events did not start"
for round in 1 2; do
    click_at $((wx + 60)) $((wy + 300)) # the window, beside the box: sway raises and focuses it
    moved_back() { [[ "$(focus_moves)" == *"main box "* ]] && box_on_top; }
    wait_for 10 moved_back ||
        fail "a click on the window left the box behind it ($round): $(zantor_windows); focus: $(focus_moves)"
    : >"$work/focus.log"
done
as_user wtype -s 500 -k Return # the box has the keys: it closes
wait_for 10 eval '[ "$(zantor_windows | wc -l)" = 1 ]' || fail "the box did not close: $(zantor_windows)"

# --- The menus by keyboard: the event list's by Shift+F10 (Add Forward, Left Button, Down), then
# the right button's slot menu, Up round to the user macros, Right into them, Return on the first.
click_at $((wx + 368 + 80)) $((wy + 124 + 8)) # the event list's first line
as_user wtype -s 500 -M shift -k F10 -m shift -s 300 -k Right -s 300 -k Right -s 300 -k Return
sleep 0.3
click_in advanced kSaveMacros
# The typed macro's 56 events and the one the menu added.
one_more_event() { last_macro_events && [ "$events" = 57 ]; }
wait_for 10 one_more_event ||
    fail "the event list's menu by keyboard left ${events:-?} events, not 57: $listing"
click_in main kMainTab
click_in main kButtonSlots 1 # the right button's slot: its menu opens
as_user wtype -s 500 -k Up -s 200 -k Up -s 200 -k Right -s 200 -k Return
sleep 0.3
click_in main kSave
right_macro() { grep -q '^K1=41$' "$home/skins/config/config.ini"; }
wait_for 10 right_macro || fail "the right button's menu by keyboard did not give it the first macro"

# --- The tray menu at the icon: swaybar draws no menu and asks the program to show its own at
# the click (the icon is the bar's last item, at its right end). The toolkit makes the menu a
# window of its own, which sway lists, or (once the program has had input) a popup of a window,
# which sway places relative to that window: its place is then the window's and the compositor's
# configure event. Both while the window is shown and focused after input, and after "Hide to
# tray".
tray_menu() { # the menu's window: "x y width height"
    swaymsg -r -t get_tree | python3 -c '
import json, sys
def walk(node):
    for window in node.get("floating_nodes", []) + node.get("nodes", []):
        if window.get("app_id") == "zantor" and window["rect"]["width"] < 300:
            r = window["rect"]
            print(r["x"], r["y"], r["width"], r["height"])
        walk(window)
walk(json.load(sys.stdin))'
}
popups_since() { # PATTERN: how many lines since line $before of the log match
    tail -n +"$((before + 1))" "$work/first.err" | grep -c "$1" || true
}
popup_place() { # the newest popup's place on the screen, if it is still open: "x y width height"
    local x y w h
    [ "$(popups_since 'get_popup(')" -gt "$(popups_since 'xdg_popup@[0-9]*\.destroy()')" ] || return 0
    read -r x y w h < <(tail -n +"$((before + 1))" "$work/first.err" |
        sed -n 's/.*xdg_popup@[0-9]*\.configure(\(-\?[0-9]*\), \(-\?[0-9]*\), \([0-9]*\), \([0-9]*\)).*/\1 \2 \3 \4/p' |
        tail -n 1) || return 0
    echo $((wx + x)) $((wy + y)) "$w" "$h"
}
menu_place() { tray_menu; popup_place; }
# open_tray_menu WHEN SHOT: right-clicks the icon; the menu opens there, its place in menu_at.
open_tray_menu() {
    before=$(wc -l <"$work/first.err")
    pointer abs 1268 8
    pointer "press right"
    pointer "release right"
    menu_at_icon() {
        local x y w h
        read -r x y w h < <(menu_place) || return 1
        menu_at="$x $y $w $h"
        [ "$x" -le 1268 ] && [ $((x + w)) -ge 1268 ] && [ "$y" -lt 60 ]
    }
    wait_for 10 menu_at_icon || fail "the tray menu is not at the icon ($1): $(menu_place | paste -sd'|')"
    if [ -n "$shots" ]; then screenshot "$shots/sway-tray-menu-$2.png"; fi
}
# The window has the focus, as with a user's keyboard: the toolkit makes a menu a popup of the
# focused window. Without a keyboard (wtype's are gone) it takes the compositor's activation for
# the focus: the window is left for another workspace and come back to.
activated_since() { # LINE ACTIVE: a configure of the window, (in)active, after that line of the log
    tail -n +"$(($1 + 1))" "$work/first.err" | grep -q "xdg_toplevel@[0-9]*\.configure(800, 600, array\[$2\])"
}
mark=$(wc -l <"$work/first.err")
swaymsg workspace 2 >/dev/null
wait_for 10 activated_since "$mark" 0 || fail "the window was not deactivated"
mark=$(wc -l <"$work/first.err")
swaymsg workspace 1 >/dev/null
wait_for 10 activated_since "$mark" '[1-9][0-9]*' || fail "the window was not activated again"
read -r wx wy _ _ < <(sway_rect zantor)
open_tray_menu "the window shown and focused, after input" shown
# Its second entry, Game profiles…, opens that dialog (of 20-pixel rows); the compositor closes it.
read -r mx my mw _ <<<"$menu_at"
dialog_open() { [ "$(sway_windows | awk '$2 != 800' | wc -l)" = 1 ] && [ -z "$(menu_place)" ]; }
for ((i = 0; i < 10; i++)); do
    pointer abs $((mx + mw / 2 + i)) $((my + 30))
done
pointer press
pointer release
wait_for 10 dialog_open || fail "Game profiles… in the tray menu opened no dialog: $(sway_windows | paste -sd'|')"
read -r dialog _ _ < <(sway_windows | awk '$2 != 800')
swaymsg "[con_id=$dialog] kill" >/dev/null
wait_for 10 eval '[ "$(sway_windows | wc -l)" = 1 ]' || fail "the Game profiles dialog did not close"

# --- Hide to tray (swaybar's tray takes the icon), then a second start shows the window.
click_in main kMainTab
click_in main kCloseToTray
wait_for 10 eval '! shown' || fail "the window did not hide"
open_tray_menu "the window hidden" hidden
as_user wtype -s 500 -k Escape
wait_for 10 eval '[ -z "$(menu_place)" ]' || fail "Escape did not close the tray menu"
as_user zantor --simulate --home "$home" >"$work/second.out" 2>"$work/second.err" ||
    fail "the second start failed"
wait_for 10 shown || fail "a second start did not show the window"
wait_for 10 sway_focused zantor || fail "the window came back without the focus"

# --- The input region: the last region the window gave its surface leaves the cut-off corner
# out and takes the skin in. (sway still gives a floating window's whole box the focus that
# follows the mouse, so only the protocol shows it; a click there reaches no window of ours.)
accepts() { # X Y: whether the last input region the window sent holds that point
    awk -v px="$1" -v py="$2" '
        match($0, /wl_region@[0-9]+\.add\(/) {
            id = substr($0, RSTART, RLENGTH); sub(/\.add\($/, "", id)
            args = substr($0, RSTART + RLENGTH); gsub(/[) ]/, "", args); split(args, r, ",")
            rects[id] = rects[id] " " r[1] "," r[2] "," r[3] "," r[4] }
        /set_input_region\(wl_region@/ {
            id = $0; sub(/.*set_input_region\(/, "", id); sub(/\).*/, "", id); last = rects[id] }
        END { n = split(last, all, " ")
              for (i = 1; i <= n; ++i) { split(all[i], r, ",")
                  if (px >= r[1] && px < r[1] + r[3] && py >= r[2] && py < r[2] + r[4]) exit 0 }
              exit 1 }' "$work/first.err"
}
grep -q 'set_input_region(wl_region@' "$work/first.err" || fail "the window gave its surface no input region"
accepts 400 300 || fail "the input region leaves out the middle of the skin"
accepts 1 1 && fail "the input region takes in the cut-off corner"

grep -q 'systemTrayWindowChanged' "$work/first.err" && fail "Qt warned about the tray at start"
echo "PASSED: shaped (also its input region), dragged, recorded keys, menus by keyboard and came back from the tray on sway"
