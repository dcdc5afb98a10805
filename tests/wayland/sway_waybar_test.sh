#!/usr/bin/env bash
# End to end on sway (headless, native Wayland) with waybar as the tray host: waybar draws the
# tray menu itself, from the menu the program puts on the session bus. A right click on the icon
# opens it right under the icon; its entries are the program's (Game profiles… opens that
# dialog).
#   sway_waybar_test.sh ZANTOR_BINARY RESOURCES_DIR HELPERS_DIR [SHOTS_DIR]
# Exits 77 (skipped) when sway, waybar, grim or python3 is missing, or when Qt has no Wayland
# platform.
set -euo pipefail

zantor=$1
resources=$2
helpers=$3
shots=${4:-}
source "$(dirname "$0")/compositor_support.sh"

wl_require sway swaymsg waybar grim python3
wl_require_qt_wayland

wl_setup
# A bar of 30 pixels with the tray alone, its icons 20 pixels wide at the right end.
cat >"$work/waybar.json" <<'CONFIG'
{ "layer": "top", "position": "top", "height": 30, "modules-right": ["tray"],
  "tray": { "icon-size": 20, "spacing": 0 } }
CONFIG
cat >"$work/waybar.css" <<'STYLE'
* { font-family: sans-serif; font-size: 13px; border: none; border-radius: 0; }
window#waybar { background: #202020; }
#tray { margin: 0; padding: 0; }
STYLE
chmod 644 "$work/waybar.json" "$work/waybar.css"
start_sway 'default_floating_border none' 'default_border none' \
    "exec waybar -c $work/waybar.json -s $work/waybar.css >$work/waybar.log 2>&1"
start_pointer
home=$work/home

start_zantor first
wait_for 30 eval '[ -n "$(sway_rect zantor)" ]' || fail "the window did not appear"

region() { # X Y WIDTH HEIGHT: the screen's pixels there, as a checksum
    as_user grim -t ppm -g "$1,$2 $3x$4" - 2>/dev/null | md5sum
}
# The icon: the bar's last 20 pixels, once drawn there.
empty_bar=$(region 1240 5 20 20)
wait_for 30 eval '[ "$(region 1260 5 20 20)" != "$empty_bar" ]' ||
    fail "waybar shows no tray icon: $(tail -n 5 "$work/waybar.log")"

# Right under the icon, right-aligned with it, the menu shows.
under_icon() { region 1130 30 150 60; }
before=$(under_icon)
pointer abs 1270 15
pointer "press right"
pointer "release right"
wait_for 10 eval '[ "$(under_icon)" != "$before" ]' ||
    fail "a right click on the icon showed nothing under it"
if [ -n "$shots" ]; then
    mkdir -p "$shots"
    screenshot "$shots/waybar-tray-menu.png"
fi

# The second entry, Game profiles…: the program opens that dialog. (The menu does not take the
# keyboard.) The entries' lines of text, read from the screen, say where it is.
text_lines() { # X Y WIDTH HEIGHT: the middle y of each line of dark text there
    as_user grim -t ppm -g "$1,$2 $3x$4" - | python3 -c '
import sys
data = sys.stdin.buffer.read()
fields, at = [], 0
while len(fields) < 4:  # P6, width, height, maximum
    while data[at:at + 1].isspace(): at += 1
    end = at
    while not data[end:end + 1].isspace(): end += 1
    fields.append(data[at:end]); at = end
width, height = int(fields[1]), int(fields[2])
pixels = data[at + 1:]
top = int(sys.argv[1])
dark = [any(max(pixels[3 * (y * width + x):3 * (y * width + x) + 3]) < 110 for x in range(width))
        for y in range(height)]
start = None
for y, d in enumerate(dark + [False]):
    if d and start is None: start = y
    if not d and start is not None:
        print(top + (start + y - 1) // 2); start = None' "$2"
}
# The menu's entries lie on a light ground, between the bar and what was there before.
read -r -a lines < <(text_lines 1140 32 120 140 | paste -sd' ')
[ "${#lines[@]}" -ge 4 ] || fail "the menu under the icon shows ${#lines[@]} lines of text, not 4: ${lines[*]}"
for ((i = 0; i < 5; i++)); do pointer abs $((1190 + i)) "${lines[1]}"; done
pointer press
pointer release
wait_for 10 eval 'sway_windows | grep -q " Game profiles"' ||
    fail "Game profiles… in waybar's menu opened no dialog: $(sway_windows | paste -sd'|')"
pointer abs 640 790 # off the menu's place
wait_for 10 eval '[ "$(under_icon)" = "$before" ]' || fail "the menu stayed open after the choice"
read -r dialog _ < <(sway_windows | grep " Game profiles")
swaymsg "[con_id=$dialog] kill" >/dev/null
wait_for 10 eval '! sway_windows | grep -q " Game profiles"' || fail "the Game profiles dialog did not close"
echo "PASSED: waybar's tray menu, drawn from the program's, opens under the icon and its entries work"
