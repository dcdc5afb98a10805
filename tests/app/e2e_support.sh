# Shared by the end-to-end tests: sourced after setting `resources`. Skips (exit 77) without
# Xvfb, xdotool or trayer; makes a fresh home and private runtime folders in $work, starts
# Xvfb and, with start_trayer, a tray host; and has the helpers that find the program's windows.
for tool in Xvfb xdotool trayer; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (Debian: apt-get install xvfb xdotool trayer x11-utils)"
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zantor-e2e-XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    echo "--- zantor's stderr:" >&2
    cat "$work/stderr" >&2 2>/dev/null || true
    echo "--- last reports:" >&2
    tail -n 5 "$work/trace" >&2 2>/dev/null || true
    echo "--- trayer:" >&2
    cat "$work/trayer.log" >&2 2>/dev/null || true
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../support/wait_for.sh"

# A fresh home with the shipped data, and a private runtime folder: the single-instance
# guard and the locks of this run meet no other zantor of the user.
home=$work/home
mkdir -p "$home" "$work/runtime" "$work/tmp" "$work/config"
chmod 700 "$work/runtime"
cp -r "$resources/skins" "$home/"
cp "$resources"/*.dat "$home/"
export XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp XDG_CONFIG_HOME=$work/config
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# Xvfb picks a free display and writes its number once it accepts clients. Two servers that
# pick at the same moment can both take the same number's socket, and one is then left without
# it: tests running side by side start theirs one at a time.
exec {xvfb_lock}>/tmp/zantor-e2e-xvfb.lock
flock "$xvfb_lock"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" \
    {xvfb_lock}>&- & # the server must not hold the lock for its life
pids+=($!)
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
exec {xvfb_lock}>&-
export DISPLAY=:$(head -n 1 "$work/display")

# An icon that asks to dock while the tray host is still starting is not taken. On a busy
# machine the tray host's first start can be slow, and once it was seen to die at start: give it
# time, and a second chance.
start_trayer() {
    trayer --edge bottom --align right --widthtype pixel --width 120 --height 28 \
        >>"$work/trayer.log" 2>&1 &
    pids+=($!)
    wait_for 20 xdotool search --name '^panel$' >/dev/null
}

# The program's windows (found by class: a docked icon is not found by its title).
windows() {
    xdotool search --classname '^zantor$' 2>/dev/null
}
# The first of the program's windows (with --onlyvisible, of those shown) whose position and
# size, as xdotool prints them, match a pattern.
window_whose() {
    local search=(--classname '^zantor$') id
    if [ "$1" = --onlyvisible ]; then
        search=(--onlyvisible "${search[@]}")
        shift
    fi
    for id in $(xdotool search "${search[@]}" 2>/dev/null); do
        if xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "$1"; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
# The program's window of a given size ("800x600").
window_of_size() {
    window_whose "Geometry: $1\$"
}
# The tray icon: the program's small window, once docked.
tray_icon() {
    local id
    for id in $(windows); do
        local size
        size=$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
        if [ -n "$size" ] && [ "$size" -gt 1 ] && [ "$size" -lt 64 ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
source "$(dirname "${BASH_SOURCE[0]}")/../support/hot_spots.sh"
# click_spot PAGE NAME [I]: a click on a hot spot of window $main (see spot in hot_spots.sh).
click_spot() {
    local cx cy
    read -r cx cy < <(spot_centre "$@") || fail "no hot spot $*"
    xdotool mousemove --window "$main" "$cx" "$cy" click 1
}

# Whether the 800x600 main window is shown.
visible_main() {
    local id
    for id in $(xdotool search --onlyvisible --classname '^zantor$' 2>/dev/null); do
        xdotool getwindowgeometry "$id" 2>/dev/null | grep -q 'Geometry: 800x600$' && return 0
    done
    return 1
}
