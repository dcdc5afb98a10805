#!/usr/bin/env bash
# End to end on sway (headless, native Wayland) at output scales 2 and 1: the window draws from
# the pictures of the scale it is shown at, from its start and after the output's scale changes,
# while it is shown (in place, also with a dialog open over it) or hidden. Its screenshot is
# compared with the program's own renders of the page at 2x (QT_SCALE_FACTOR=2 zantor --render
# main) and 1x: at scale 2 it must
# be close to the 2x render and clearly farther from the 1x render doubled (a window left at its
# old scale, enlarged by the compositor), at scale 1 close to the 1x render.
#   sway_hidpi_test.sh ZANTOR_BINARY RESOURCES_DIR IMAGE_DIFFERENCE HELPERS_DIR [SHOTS_DIR]
# Exits 77 (skipped) when sway or grim is missing, or when Qt has no Wayland platform.
set -euo pipefail

zantor=$1
resources=$2
difference=$3
helpers=$4
shots=${5:-}
source "$(dirname "$0")/compositor_support.sh"

wl_require sway swaymsg grim
wl_require_qt_wayland

wl_setup
start_sway 'output HEADLESS-1 resolution 2560x1600 scale 2' 'default_floating_border none' \
    'default_border none'
start_pointer
home=$work/home

shown() { [ -n "$(sway_rect zantor)" ]; }
start_zantor first
wait_for 30 shown || fail "the window did not appear"
read -r wx wy ww wh < <(sway_rect zantor)
[ "$ww $wh" = "800 600" ] || fail "the window is ${ww}x$wh (logical), not 800x600"

# The renders, offscreen, from the same home.
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 "$zantor" --home "$home" --render main \
    --output "$work/render2.png" 2>"$work/render2.err" || fail "the 2x render failed"
QT_QPA_PLATFORM=offscreen "$zantor" --home "$home" --render main --output "$work/render1.png" \
    2>"$work/render1.err" || fail "the 1x render failed"

# The screenshot has the output's pixels: `scale` times the logical ones. The window paints a
# moment after it is mapped: the check waits until the screen shows its skin as expected.
scale=2
difference_to() { # RENDER [ENLARGED]
    "$difference" "$work/shot.png" $((scale * wx)) $((scale * wy)) "$@"
}
close_to() { # RENDER: the screenshot differs from it by under half a level
    screenshot "$work/shot.png" &&
        awk -v d="$(difference_to "$1")" 'BEGIN { exit !(d < 0.5) }'
}
# sharp WHEN: at scale 2 the window is the 2x render, clearly not the 1x render enlarged.
sharp() {
    wait_for 30 close_to "$work/render2.png" ||
        fail "$1: the screen never showed the window's 2x skin: $(difference_to "$work/render2.png")"
    local fine coarse
    fine=$(difference_to "$work/render2.png") || fail "cannot compare with the 2x render"
    coarse=$(difference_to "$work/render1.png" 2) || fail "cannot compare with the 1x render"
    echo "$1: mean channel difference: 2x render $fine, 1x render doubled $coarse"
    awk -v f="$fine" -v c="$coarse" 'BEGIN { exit !(f < 0.5 && c > 2 * f) }' ||
        fail "$1: at scale 2 the window is not the 2x render (difference $fine; 1x doubled: $coarse)"
}
# to_scale S: the output's scale becomes S; the window stays where it was (a check of its
# pixels at wx,wy follows).
to_scale() {
    local at
    at=$(sway_rect zantor)
    swaymsg output HEADLESS-1 scale "$1" >/dev/null
    scale=$1
    if [ -n "$at" ]; then
        wait_for 10 eval '[ "$(sway_rect zantor)" = "$at" ]' ||
            fail "at scale $1 the window moved from $at to $(sway_rect zantor)"
    fi
}

sharp "started at scale 2"
if [ -n "$shots" ]; then
    mkdir -p "$shots"
    cp "$work/shot.png" "$shots/sway-scale-2.png"
fi

# Live, while the window is shown.
swaymsg "[app_id=zantor] move position 240 100" >/dev/null
wait_for 10 eval '[ "$(sway_rect zantor)" = "240 100 800 600" ]' || fail "the window did not move"
read -r wx wy _ _ < <(sway_rect zantor)
to_scale 1
wait_for 30 close_to "$work/render1.png" ||
    fail "shown at scale 1 the window is not the 1x render: $(difference_to "$work/render1.png")"
to_scale 2
sharp "shown while the scale went from 1 to 2"
if [ -n "$shots" ]; then cp "$work/shot.png" "$shots/sway-scale-2-live.png"; fi

# With a dialog open over the window (the window at the screen's top left): the warning before
# the left button loses its function (a click on its slot). Both are made anew; the dialog stays open and answers the compositor's
# close.
zantor_windows() { sway_windows | sort -k2,2nr; } # the window first
dialog_open() { [ "$(zantor_windows | wc -l)" = 2 ]; }
swaymsg "[app_id=zantor] move position 0 0" >/dev/null
wait_for 10 eval '[ "$(sway_rect zantor)" = "0 0 800 600" ]' || fail "the window did not move"
wx=0 wy=0
slot_x=$(grep '^20=' "$home/skins/INI_EN/skin_main_en.ini" | head -n 1 | cut -d, -f2)
slot_y=$(grep '^20=' "$home/skins/INI_EN/skin_main_en.ini" | head -n 1 | cut -d, -f3)
for ((i = 0; i < 5; i++)); do
    pointer abs $((wx + slot_x + 20)) $((wy + slot_y + 10))
    pointer press
    pointer release
    wait_for 2 dialog_open && break
done
dialog_open || fail "a click on the left button's slot opened no warning: $(zantor_windows | paste -sd'|')"
# The dialog below the window, off the part of the screen compared with the renders.
read -r dialog _ _ < <(zantor_windows | tail -n 1)
swaymsg "[con_id=$dialog] move position 400 620" >/dev/null
to_scale 1
wait_for 30 close_to "$work/render1.png" ||
    fail "with a dialog open at scale 1 the window is not the 1x render: $(difference_to "$work/render1.png")"
dialog_open || fail "the dialog did not stay open while the scale changed: $(zantor_windows | paste -sd'|')"
read -r dialog _ _ < <(zantor_windows | tail -n 1)
swaymsg "[con_id=$dialog] kill" >/dev/null
wait_for 10 eval '! dialog_open' || fail "the dialog made anew did not answer the compositor's close"
[ "$(zantor_windows | wc -l)" = 1 ] || fail "after the dialog the program shows $(zantor_windows | paste -sd'|')"
to_scale 2
sharp "after the dialog, at scale 2 again"

# While it is hidden (a close from the compositor hides it), then shown by a second start.
swaymsg "[app_id=zantor] kill" >/dev/null
wait_for 10 eval '! shown' || fail "the compositor's close did not hide the window"
to_scale 1
as_user zantor --simulate --home "$home" >"$work/second.out" 2>"$work/second.err" ||
    fail "the second start failed"
wait_for 10 shown || fail "a second start did not show the window"
read -r wx wy _ _ < <(sway_rect zantor)
wait_for 30 close_to "$work/render1.png" ||
    fail "hidden while the scale went to 1, the window is not the 1x render: $(difference_to "$work/render1.png")"
echo "PASSED: the window draws at the output's scale, from its start and after live changes"
