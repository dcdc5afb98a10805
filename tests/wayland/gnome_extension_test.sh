#!/usr/bin/env bash
# The focus extension as GNOME Shell runs it (headless Shell 43 or 44, the script form):
# - installed and off, `zantorctl auto list` and listen's trace say the focus is not followed and
#   how to turn it on (only the Shell knows whether it runs; tests/platform has the other states);
# - a window has the focus before listen starts, and the extension is enabled while listen
#   runs: the profile follows that window with no focus change;
# - listen started again while the window keeps the focus follows it at once;
# - the extension turned off withdraws its report: listen goes back to the running programs.
#   gnome_extension_test.sh ZANTOR ZANTORCTL RESOURCES_DIR HELPERS_DIR
# Exits 77 (skipped) when gnome-shell is missing or not a 43 or 44.
set -euo pipefail

zantor=$1
zantorctl=$2
resources=$3
helpers=$4
source "$(dirname "$0")/compositor_support.sh"

wl_require gnome-shell
shell=$(gnome-shell --version | sed -n 's/^GNOME Shell \([0-9]*\).*/\1/p')
if [ -z "$shell" ] || [ "$shell" -ge 45 ]; then
    echo "SKIPPED: the test's focus helper is an extension for GNOME Shell 43 and 44, not '$shell'"
    exit 77
fi
wl_setup
cp "$zantorctl" "$(dirname "$zantorctl")/zantorctl-commands.so" "$helpers/toplevel" "$work/bin/"
home=$work/home
uuid=zantor-focus@zantor.github.io
root=$(cd "$(dirname "$0")/../.." && pwd)
start_gnome "off:$root/packaging/gnome-shell/legacy" \
    "$root/tests/gnome/zantor-test-focus@zantor.github.io"

ctl() { as_user zantorctl --simulate --home "$home" "$@"; }
ctl auto add zantor-one 3 >/dev/null || fail "auto add failed"
ctl auto add zantor-two 4 >/dev/null || fail "auto add failed"
focus_line() { ctl auto list | sed -n 's/^focused window: //p'; }
advice() { ctl auto list | sed -n '/^focused window: /{n;p}'; }

[ "$(focus_line)" = "running programs only (GNOME Shell does not run the extension)" ] ||
    fail "with the extension off, auto list says: $(focus_line)"
[[ $(advice) == *"gnome-extensions enable $uuid"* ]] ||
    fail "auto list does not say how to turn the extension on: $(advice)"
# Each window's program has the rule's name, so that without a report the running programs
# decide: the first rule, zantor-one's.
for app in zantor-one zantor-two; do
    cp "$work/bin/toplevel" "$work/bin/$app"
    as_user_exec "$app" "$app" >"$work/$app.log" 2>&1 &
    wl_pids+=($!)
done
focus_app() {
    [ "$(gnome_call /io/github/zantor/TestFocus io.github.zantor.TestFocus.Activate "$1")" = \
        "(true,)" ]
}
focused() { gnome_call /io/github/zantor/TestFocus io.github.zantor.TestFocus.Focused; }
takes_focus() { focus_app "$1" && [ "$(focused)" = "('$1',)" ]; }
# zantor-two has the focus before listen starts (a window that maps later may take it first).
wait_for 30 takes_focus zantor-one || fail "zantor-one never took the focus"
wait_for 30 takes_focus zantor-two || fail "zantor-two never took the focus: $(focused)"

# The configuration a listener switched to last: "configuration N for PROGRAM".
current() { sed -n 's/^configuration \([0-9]\) for .*/\1/p' "$work/$1.out" | tail -n 1; }
is_current() { [ "$(current "$1")" = "$2" ]; }
start_listen() { # NAME: a listener with its trace, its output in $work/NAME.out and .err
    as_user_exec env ZANTOR_DEBUG=1 zantorctl --simulate --trace --home "$home" listen \
        >"$work/$1.out" 2>"$work/$1.err" &
    listen_pid=$!
    wl_pids+=($listen_pid)
    wait_for 20 grep -q '^focused window: ' "$work/$1.err" ||
        fail "the $1 listener's trace never said what follows the focus"
}
start_listen first
wait_for 10 is_current first 3 || fail "without the extension, listen is at $(current first), not 3"
grep -q "^focused window: running programs only (GNOME Shell does not run the extension)" \
    "$work/first.err" || fail "the trace does not say the extension is off: $(cat "$work/first.err")"
grep -q "gnome-extensions enable $uuid" "$work/first.err" ||
    fail "the trace does not say how to turn the extension on"

[ "$(focused)" = "('zantor-two',)" ] || fail "zantor-two lost the focus to $(focused)"
[ "$(gnome_call /org/gnome/Shell org.gnome.Shell.Extensions.EnableExtension "$uuid")" = "(true,)" ] ||
    fail "the Shell did not enable the extension: $(gnome_extension_info "$uuid")"
wait_for 10 is_current first 4 ||
    fail "enabled while zantor-two has the focus, listen stays at $(current first), not 4" \
        "(the Shell on the extension: $(gnome_extension_info "$uuid"))"
[ "$(focus_line)" = "the GNOME Shell extension $uuid" ] ||
    fail "with the extension running, auto list says: $(focus_line)"

kill "$listen_pid"
wait "$listen_pid" || true # the focus service is free again
ctl apply 1 >/dev/null || fail "apply 1 failed" # so that the next listener has a switch to make
start_listen second
wait_for 10 is_current second 4 ||
    fail "started while zantor-two has the focus, listen is at $(current second), not 4"

[ "$(gnome_call /org/gnome/Shell org.gnome.Shell.Extensions.DisableExtension "$uuid")" = "(true,)" ] ||
    fail "the Shell did not disable the extension: $(gnome_extension_info "$uuid")"
wait_for 10 is_current second 3 ||
    fail "with the extension off, listen keeps $(current second), not the running programs' 3"
[ "$(focus_line)" = "running programs only (GNOME Shell does not run the extension)" ] ||
    fail "with the extension turned off, auto list says: $(focus_line)"
echo "PASSED: GNOME Shell's own word on the extension; the focus before listen and before enable followed, withdrawn at disable"
