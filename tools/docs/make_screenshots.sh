#!/usr/bin/env bash
# Writes the README's pictures into docs/: the three pages in English and Korean, painted with
# `zantor --render` from the shipped home, and the menus as the running program shows them,
# captured under Xvfb (needs Xvfb, xdotool and ImageMagick's `import` and `convert`).
#   tools/docs/make_screenshots.sh [BUILD_DIR] [DOCS_DIR]
set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
docs=${2:-$here/docs}
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A runtime folder of its own: a zantor the user runs meanwhile is another instance.
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

# A home with the shipped data in the given interface language (1 English, 0 Korean).
home_in() {
    local home=$work/home$1
    mkdir -p "$home"
    cp -r "$build/skins" "$home/"
    cp "$build"/*.dat "$home/"
    sed -i "s/^VER_SEL=.*/VER_SEL=$1/" "$home/skins/config/config.ini"
    echo "$home"
}

english=$(home_in 1)
korean=$(home_in 0)
for page in main advanced colour; do
    "$build/zantor" --simulate --home "$english" --render "$page" --output "$docs/zantor-$page.png"
    "$build/zantor" --simulate --home "$korean" --render "$page" --output "$docs/zantor-$page-ko.png"
done

# The menus: the drop-down of the wheel button with the user's macros, and the event list's
# right-click menu down to its third level.
Xvfb -displayfd 3 -screen 0 1100x700x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")
"$build/zantor" --simulate --home "$english" >/dev/null 2>&1 &
pids+=($!)
sleep 3
at() { xdotool mousemove "$1" "$2"; sleep 0.4; }
at 690 199
xdotool click 1
sleep 0.5
at 690 418
at 858 418
import -window root -crop 760x460+200+60 +repage "$docs/zantor-menus.png"
xdotool key Escape
sleep 0.3
at 458 29
xdotool click 1
sleep 0.5
at 430 150
xdotool click 3
sleep 0.5
at 470 160
at 560 160
at 640 160
import -window root -crop 520x300+200+60 +repage "$docs/zantor-event-menu.png"
echo "written: $(cd "$docs" && ls zantor-*.png | tr '\n' ' ')"
