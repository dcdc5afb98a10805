#!/usr/bin/env bash
# zantorctl listen follows the rules for real: a process the test starts, an X11 window the test
# makes the active one, the switch back, and the notifications, captured on a private session
# bus. Usage: e2e_auto_profile_test.sh ZANTORCTL RESOURCES. Skips (77) without the tools.
set -euo pipefail
zantorctl=$1
resources=$2

# On a bus of its own, the monitor sees every notification.
tools=(Xvfb xprop xmessage xwininfo dbus-run-session dbus-monitor)
packages="xvfb x11-utils dbus-daemon dbus-bin"
source "$(dirname "$0")/../support/private_bus_e2e.sh"

# Work folder, clean-up, wait_for, a fresh home with a private runtime folder, and Xvfb.
source "$(dirname "$0")/../app/e2e_support.sh"
fail() {
    echo "FAILED: $*" >&2
    echo "--- listen:" >&2
    cat "$work/listen.log" >&2 || true
    echo "--- notifications:" >&2
    grep -E 'member=Notify|string "(DPI|Profile)' "$work/monitor.log" >&2 || true
    exit 1
}
lines_of() { grep -cx "$1" "$work/listen.log" || true; }
has_lines() { [ "$(lines_of "$1")" -ge "$2" ]; }
current() { sed -n 's/^CurConfig=//p' "$home/skins/config/config.ini"; }

dbus-monitor --session "interface='org.freedesktop.Notifications'" >"$work/monitor.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/monitor.log" || fail "dbus-monitor did not start"

game=zg$$
"$zantorctl" --home "$home" auto add "$game" 3 >/dev/null
"$zantorctl" --home "$home" auto add viewer 4 >/dev/null
# What auto list says follows the focus: the X11 active window where the display answers, and
# nothing but the running programs where DISPLAY names a display that does not.
focus_line() { env -u WAYLAND_DISPLAY "$@" "$zantorctl" --home "$home" auto list | sed -n 's/^focused window: //p'; }
[ "$(focus_line)" = "the X11 active window" ] || fail "auto list under Xvfb says: $(focus_line)"
[ "$(focus_line DISPLAY=:4711)" = "no focus source: following running programs" ] ||
    fail "auto list with a display that does not answer says: $(focus_line DISPLAY=:4711)"
# listen --trace says the same.
env -u WAYLAND_DISPLAY DISPLAY=:4711 "$zantorctl" --home "$home" --simulate --trace listen \
    >/dev/null 2>"$work/trace.log" &
tracer=$!
pids+=($tracer)
wait_for 20 grep -qx 'focused window: no focus source: following running programs' "$work/trace.log" ||
    fail "listen --trace without a display that answers says: $(grep '^focused' "$work/trace.log")"
kill "$tracer" && wait "$tracer" || true

"$zantorctl" --home "$home" --simulate listen >"$work/listen.log" 2>&1 &
listener=$!
pids+=($listener)
wait_for 20 grep -q 'Ctrl+C ends' "$work/listen.log" || fail "listen did not start"
[ "$(current)" = 1 ] || fail "CurConfig is $(current) before any rule matched"

# A running process: the /proc scan (every two seconds) finds it.
cp /bin/sleep "$work/$game"
"$work/$game" 60 &
game_pid=$!
pids+=($game_pid)
wait_for 10 has_lines "configuration 3 for $game" 1 || fail "the running program did not switch"
[ "$(current)" = 3 ] || fail "CurConfig is $(current), not 3"

# The focused window wins over the running program.
xmessage -name viewer "focused" &
pids+=($!)
wait_for 10 sh -c 'xwininfo -root -children | grep -q "(\"viewer\" "' || fail "no xmessage window"
window=$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*("viewer" .*/\1/p' | head -n 1)
xprop -root -f _NET_ACTIVE_WINDOW 32x -set _NET_ACTIVE_WINDOW "$window"
wait_for 5 has_lines "configuration 4 for viewer" 1 || fail "the focused window did not switch"
[ "$(current)" = 4 ] || fail "CurConfig is $(current), not 4"

# Focus elsewhere: the running program decides again; when it ends, configuration 1 is back.
xprop -root -f _NET_ACTIVE_WINDOW 32x -set _NET_ACTIVE_WINDOW 0
wait_for 5 has_lines "configuration 3 for $game" 2 || fail "no switch back to the running rule"
kill "$game_pid"
wait_for 10 has_lines "configuration 1" 1 || fail "no switch back to the configuration before"
[ "$(current)" = 1 ] || fail "CurConfig is $(current) after the switch back"

# The mouse reports DPI level 4 (06 F6 03: button K5, a DPI switch in configuration 1).
"$zantorctl" --home "$home" --simulate inject @0:06F60300000000 >/dev/null
kill -INT "$listener"
wait "$listener" || fail "listen did not end cleanly"

notified() { grep -c "string \"$1\"" "$work/monitor.log" || true; }
for text in "Profile 3 · $game" "Profile 4 · viewer" "Profile 1"; do
    [ "$(notified "$text")" -ge 1 ] || fail "no notification \"$text\""
done
dpi=$(grep -o 'string "DPI 4 · [0-9]* dpi"' "$work/monitor.log" | head -n 1)
[ -n "$dpi" ] || fail "no DPI notification"
grep -q 'string "image-data"' "$work/monitor.log" || fail "the DPI notification has no colour"

# Switched off: the same report notifies nothing.
"$zantorctl" --home "$home" notifications off >/dev/null
before=$(grep -c 'member=Notify' "$work/monitor.log")
"$zantorctl" --home "$home" --simulate inject @0:06F60300000000 >/dev/null
sleep 0.3
[ "$(grep -c 'member=Notify' "$work/monitor.log")" = "$before" ] || fail "notified while off"
# The display goes away under a listener with rules: the listener neither ends nor spins on the
# dead connection. A spinning loop takes what CPU it gets, on a busy machine still tens of ms a
# second; an idle listener takes a few ms for a /proc scan.
"$zantorctl" --home "$home" --simulate listen >"$work/listen2.log" 2>&1 &
listener=$!
pids+=($listener)
wait_for 20 grep -q 'Ctrl+C ends' "$work/listen2.log" || fail "listen did not start again"
sleep 0.5
kill "${pids[0]}" # Xvfb, started first by the shared set-up
cpu_ns() {
    cat /proc/"$listener"/task/*/schedstat | awk '{ n += $1 } END { printf "%d", n }'
}
sleep 0.5
before=$(cpu_ns)
sleep 1
after=$(cpu_ns)
kill -0 "$listener" 2>/dev/null || fail "listen ended with the display"
[ $((after - before)) -lt 30000000 ] ||
    fail "listen spins after the display went: $(((after - before) / 1000000)) ms of CPU in 1 s"
kill -INT "$listener"
wait "$listener" || fail "listen did not end cleanly after the display went"
echo "PASSED: $dpi"
