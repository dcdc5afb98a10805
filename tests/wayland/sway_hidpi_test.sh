#!/usr/bin/env bash
# End to end on sway (headless, native Wayland) at output scale 2: the window draws from the 2x
# pictures. Its screenshot is compared with the program's own render of the page at 2x
# (QT_SCALE_FACTOR=2 zantor --render main), and with the 1x render doubled, which is what the
# window showed before: it must be close to the first and clearly farther from the second.
#   sway_hidpi_test.sh ZANTOR_BINARY RESOURCES_DIR IMAGE_DIFFERENCE [SHOTS_DIR]
# Exits 77 (skipped) when sway or grim is missing, or when Qt has no Wayland platform.
set -euo pipefail

zantor=$1
resources=$2
difference=$3
shots=${4:-}
source "$(dirname "$0")/compositor_support.sh"

wl_require sway swaymsg grim
wl_require_qt_wayland

wl_setup
start_sway 'output HEADLESS-1 resolution 2560x1600 scale 2' 'default_floating_border none' \
    'default_border none'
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

# The screenshot has the output's pixels: twice the logical ones. The window paints a moment
# after it is mapped: wait until the screen shows its skin.
difference_to() { "$difference" "$work/shot.png" $((2 * wx)) $((2 * wy)) "$@"; }
painted() {
    screenshot "$work/shot.png" && [ "$(difference_to "$work/render2.png" | cut -d. -f1)" -lt 20 ]
}
wait_for 30 painted || fail "the screen never showed the window's skin: $(difference_to "$work/render2.png")"
if [ -n "$shots" ]; then
    mkdir -p "$shots"
    cp "$work/shot.png" "$shots/sway-scale-2.png"
fi
fine=$(difference_to "$work/render2.png") || fail "cannot compare with the 2x render"
coarse=$(difference_to "$work/render1.png" 2) || fail "cannot compare with the 1x render"
echo "mean channel difference: 2x render $fine, 1x render doubled $coarse"
awk -v f="$fine" -v c="$coarse" 'BEGIN { exit !(f < 0.5 && c > 2 * f) }' ||
    fail "at scale 2 the window is not the 2x render (difference $fine; 1x doubled: $coarse)"
echo "PASSED: at scale 2 the window draws from the 2x pictures"
