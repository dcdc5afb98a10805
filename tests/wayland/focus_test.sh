#!/usr/bin/env bash
# Automatic profiles follow the focused window on a real compositor (sway headless,
# kwin_wayland --virtual or gnome-shell --headless; "wlr" is sway with its socket hidden from the
# program, which then follows wlr-foreign-toplevel-management as on any other wlroots
# compositor), with two native Wayland clients (the helper toplevel, with two app ids) and a rule
# for each: focusing one, then the other, then the first again switches `zantorctl listen`'s
# configuration within a second each time. Both clients run all along, so the running programs
# alone cannot decide; a third program with a rule runs too, and the focus moving between the
# windows never passes through its configuration.
# Then `apply` sets the pointer settings where the compositor keeps them: on sway through its
# IPC, and sway reports the scroll factor of its pointer. A headless compositor has no libinput
# device: sway shows no acceleration for its virtual pointer (its answer to the command is
# checked instead), and kwin_wayland --virtual exports no input devices at all, so there the
# speed is only kept in the per-user file (KWin's input-device calls are tested against a
# stand-in, tests/platform/desktop/settings/plasma_wayland_settings_test.cpp). Under GNOME
# Shell the shipped extension reports the focus, and the speed goes to gsettings, read back in
# the same session (a headless Shell has no mouse to apply it to).
# With wlr, a window with an odd app_id (long, not UTF-8) then takes the focus, and at the end
# the compositor goes away: listen carries on, without waking up for the closed connection.
#   focus_test.sh sway|kwin|gnome|wlr ZANTOR ZANTORCTL RESOURCES_DIR HELPERS_DIR
# Exits 77 (skipped) when the compositor is missing.
set -euo pipefail

compositor=$1
zantor=$2
zantorctl=$3
resources=$4
helpers=$5
source "$(dirname "$0")/compositor_support.sh"

wl_setup
cp "$zantorctl" "$(dirname "$zantorctl")/zantorctl-commands.so" "$helpers/toplevel" "$work/bin/"
home=$work/home
# The home is laid out as the README says, without kwin/: KWin's script comes with the program,
# from <prefix>/share/zantor as an install puts it beside bin/.
mkdir -p "$work/share/zantor"
cp -r "$resources/kwin" "$work/share/zantor/"

listen_env=()
case $compositor in
sway | wlr)
    start_sway
    focus_app() { sway_focus "app_id=$1"; }
    [ "$compositor" = wlr ] && listen_env=(env -u SWAYSOCK ZANTOR_DEBUG=1)
    ;;
kwin)
    start_kwin
    probe=0
    focus_app() {
        probe=$((probe + 1))
        kwin_on_window "focus$probe" "$1" "workspace.activeClient = w;"
    }
    ;;
gnome)
    # The shipped extension in the form this Shell loads, and a test-only one that gives a
    # window the focus (a headless Shell without input devices does not).
    wl_require gnome-shell
    shell=$(gnome-shell --version | sed -n 's/^GNOME Shell \([0-9]*\).*/\1/p')
    if [ -z "$shell" ] || [ "$shell" -ge 45 ]; then
        echo "SKIPPED: the test's focus helper is an extension for GNOME Shell 43 and 44," \
            "not for Shell '$shell'"
        exit 77
    fi
    root=$(cd "$(dirname "$0")/../.." && pwd)
    start_gnome "$root/packaging/gnome-shell/legacy" \
        "$root/tests/gnome/zantor-test-focus@zantor.github.io"
    focus_app() {
        [ "$(gnome_call /io/github/zantor/TestFocus io.github.zantor.TestFocus.Activate "$1")" = \
            "(true,)" ]
    }
    ;;
*) fail "unknown compositor $compositor" ;;
esac

ctl() { as_user zantorctl --simulate --home "$home" "$@"; }
ctl auto add zantor-one 3 >/dev/null || fail "auto add failed"
ctl auto add zantor-two 4 >/dev/null || fail "auto add failed"
# A running program with a rule of its own, which decides only while no window of a rule has the
# focus: a "no window" a compositor reports between two activations must not switch to it.
ctl auto add zantor-three 5 >/dev/null || fail "auto add failed"
cp /bin/sleep "$work/bin/zantor-three"
as_user_exec zantor-three 1000 &
wl_pids+=($!)

for app in zantor-one zantor-two; do
    as_user_exec toplevel "$app" >"$work/$app.log" 2>&1 &
    wl_pids+=($!)
done

as_user_exec "${listen_env[@]}" zantorctl --simulate --home "$home" listen \
    >"$work/listen.out" 2>"$work/listen.err" &
listen_pid=$!
wl_pids+=($listen_pid)
if [ "$compositor" = wlr ]; then
    how=$(as_user "${listen_env[@]}" zantorctl --simulate --home "$home" auto list |
        sed -n 's/^focused window: //p')
    [[ $how == *wlr-foreign-toplevel-management* ]] ||
        fail "without SWAYSOCK the focus is not followed through the toplevel list: $how"
fi

# The configuration listen switched to last: "configuration N for PROGRAM".
current() { sed -n 's/^configuration \([0-9]\) for .*/\1/p' "$work/listen.out" | tail -n 1; }
is_current() { [ "$(current)" = "$1" ]; }

# Each client must have been mapped (and had the focus once) before the rounds start. A try
# takes half a second or more, so the limit is counted in seconds, not tries: a client that never
# switches fails here with what listen said, well before the test's own time-out.
for app in zantor-one zantor-two; do
    deadline=$((SECONDS + 30))
    until focus_app "$app"; sleep 0.3; grep -q "for $app" "$work/listen.out"; do
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "focusing $app never switched (listen said: $(tr '\n' ' ' <"$work/listen.out"))"
    done
done

running_switches() { grep -c 'for zantor-three$' "$work/listen.out" || true; }
before=$(running_switches)
for round in zantor-one:3 zantor-two:4 zantor-one:3 zantor-two:4 zantor-one:3 zantor-two:4; do
    app=${round%:*} config=${round#*:}
    focus_app "$app" || fail "$compositor could not focus $app"
    wait_for 1 is_current "$config" ||
        fail "focusing $app left configuration $(current) after 1 s, not $config"
done
[ "$(running_switches)" = "$before" ] ||
    fail "between two windows the running program's rule switched: $(tr '\n' ' ' <"$work/listen.out")"
echo "focus: both ways within 1 s on $compositor"
if [ "$compositor" = kwin ]; then
    focus_line() { ctl auto list | sed -n 's/^focused window: //p'; }
    [ "$(focus_line)" = "a KWin script the program loads" ] ||
        fail "auto list does not say KWin's script is used: $(focus_line)"
    # A listener's trace says what follows the focus, once it has rules and has tried.
    traced_listen() { # NAME: the listener's account in $work/NAME.err; it ends when it gave it
        as_user_exec env ZANTOR_DEBUG=1 zantorctl --simulate --trace --home "$home" listen \
            >"$work/$1.out" 2>"$work/$1.err" &
        local pid=$!
        wl_pids+=($pid)
        wait_for 20 grep -q '^focused window: ' "$work/$1.err" ||
            fail "the $1 listener's trace never said what follows the focus"
        kill "$pid" 2>/dev/null || true
        wait "$pid" || true # the focus service is free again
        how=$(sed -n 's/^focused window: //p' "$work/$1.err")
    }
    kill "$listen_pid" 2>/dev/null || true
    wait "$listen_pid" || true
    # A script the program cannot read: KWin would drop it without a word.
    chmod 000 "$work/share/zantor/kwin/zantor-focus.js"
    [ "$(focus_line)" = "no focus source: following running programs" ] ||
        fail "with the script unreadable, auto list says: $(focus_line)"
    traced_listen unreadable
    [ "$how" = "no focus source: following running programs" ] ||
        fail "with the script unreadable, the trace says: $how"
    grep -q 'no readable script' "$work/unreadable.err" ||
        fail "the debug log does not say which script could not be read"
    # One the program can read and KWin drops (it fails to run): KWin's own word decides.
    mkdir "$home/kwin"
    echo 'throw new Error("not a focus script");' >"$home/kwin/zantor-focus.js"
    chown -R "$wl_uid:$wl_gid" "$home/kwin"
    traced_listen dropped
    [ "$how" = "no focus source: following running programs" ] ||
        fail "with a script KWin drops, the trace says: $how"
    grep -q 'KWin dropped' "$work/dropped.err" || fail "the debug log does not say KWin dropped it"
    echo "an unreadable script and one KWin drops: following running programs, and said so"
fi
if [ "$compositor" = gnome ]; then
    ctl auto list >"$work/auto-list.out" || fail "auto list failed"
    grep -qx 'focused window: the GNOME Shell extension zantor-focus@zantor.github.io' \
        "$work/auto-list.out" ||
        fail "auto list does not say the extension is on: $(cat "$work/auto-list.out")"
fi

if [ "$compositor" = wlr ]; then
    # sway focuses a new window: one whose app_id matches no rule, 3000 bytes, not UTF-8.
    odd="zantor-$(head -c 3000 /dev/zero | tr '\0' 'x')$(printf '\377\376\303(')"
    as_user_exec toplevel "$odd" >"$work/odd.log" 2>&1 &
    wl_pids+=($!)
    wait_for 10 eval "swaymsg -t get_tree | grep -q zantor-xxxxxxxx" || fail "the odd window did not map"
    focus_app zantor-two
    wait_for 1 is_current 4 || fail "after the odd window, focusing zantor-two left $(current)"
    kill -0 "$listen_pid" || fail "listen ended with the odd window"

    kill -- "-${wl_pids[0]}" # sway, its session bus and its clients
    wait_for 10 grep -qE 'the compositor (closed the connection|stopped listing)' "$work/listen.err" ||
        fail "listen did not notice the compositor going away"
    ticks() { awk '{ print $14 + $15 }' "/proc/$listen_pid/stat"; }
    before=$(ticks)
    sleep 2
    kill -0 "$listen_pid" || fail "listen ended with the compositor"
    used=$(($(ticks) - before))
    echo "listen used $used clock ticks in the 2 s after the compositor went away"
    [ "$used" -lt 20 ] || fail "listen keeps waking up after the compositor went away"
    echo "PASSED: the automatic profiles follow wlr-foreign-toplevel-management on sway"
    exit 0
fi

ctl set pointer-speed 8 >/dev/null && ctl set scroll-lines 6 >/dev/null ||
    fail "setting the speeds failed"
[ "$compositor" = sway ] && start_pointer # a pointer for sway to list and set
as_user env ZANTOR_DEBUG=1 zantorctl --simulate --real-desktop --trace --home "$home" \
    apply >"$work/apply.out" 2>"$work/apply.err" || fail "apply failed"
where=$(sed -n 's/^desktop pointer settings: //p' "$work/apply.err")
echo "apply: the pointer settings went to: $where"
# A setting the compositor refused would be in the debug log.
if grep -E '^settings push, (pointer speed|wheel lines):' "$work/apply.err"; then
    fail "the compositor refused a setting"
fi
kept=$work/config/zantor/desktop.ini
# GNOME keeps the speed itself (below); the others' is kept in the file too.
[ "$compositor" = gnome ] || grep -q '^Speed=' "$kept" ||
    fail "the pointer speed was not kept in the per-user file"
lines=$(sed -n 's/^WheelLines=//p' "$kept")
case $compositor in
sway)
    [ "$where" = "sway IPC" ] || fail "apply did not choose sway's IPC"
    factor=$(swaymsg -r -t get_inputs | grep -o '"scroll_factor": [0-9.]*' | head -n 1 |
        awk '{print $2}')
    echo "sway reports scroll_factor $factor for $lines lines"
    awk -v f="$factor" -v l="$lines" 'BEGIN { exit !(f != "" && f + 0 == l / 3 && f + 0 != 1) }' ||
        fail "sway's scroll factor is '$factor', not $lines lines / 3"
    ;;
kwin)
    # Plasma's own programs (kwriteconfig) are not installed with kwin-wayland alone.
    case $where in
    "kcminputrc per device and KWin's input devices" | *"kwriteconfig5 is installed"*) ;;
    *) fail "apply did not choose Plasma on Wayland's settings" ;;
    esac
    ;;
gnome)
    [ "$where" = "GNOME's gsettings" ] || fail "apply did not choose GNOME's gsettings"
    [ "$lines" = 6 ] || fail "the wheel lines kept for GNOME are '$lines', not 6"
    speed=$(as_user gsettings get org.gnome.desktop.peripherals.mouse speed)
    echo "GNOME's mouse speed is now $speed"
    # Pointer speed 8 (of 1..10) is the desktop's 14 of 1..20, -1 + 2 * 13 / 19 on GNOME's -1..1
    # (GNOME starts at 0).
    awk -v s="$speed" 'BEGIN { d = s - (-1 + 26 / 19); exit !(s != "" && d * d < 1e-10) }' ||
        fail "GNOME's mouse speed is '$speed' after apply, not pointer speed 8"
    ;;
esac
echo "PASSED: the automatic profiles follow the focus on $compositor"
