#!/usr/bin/env bash
# End to end: the tray icon on a StatusNotifier host (as KDE's panel or GNOME's AppIndicator
# extension are). On a private session bus a stand-in owns the watcher; the program hides to
# the tray, and the host's activation (a left click on the icon) brings the window back.
#   e2e_status_notifier_test.sh ZANTOR_BINARY RESOURCES_DIR WATCHER_BINARY
# Exits 77 (skipped) when Xvfb, xdotool, trayer, dbus-run-session or dbus-send is missing.
set -euo pipefail

for tool in dbus-run-session dbus-send; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (Debian: apt-get install dbus)"
        exit 77
    fi
done
if [ -z "${ZANTOR_E2E_PRIVATE_BUS:-}" ]; then
    exec env ZANTOR_E2E_PRIVATE_BUS=1 dbus-run-session -- bash "$0" "$@"
fi

zantor=$1
resources=$2
watcher=$3

source "$(dirname "$0")/e2e_support.sh"

"$watcher" >"$work/items" 2>"$work/watcher.log" &
pids+=($!)
wait_for 10 dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher \
    /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get \
    string:org.kde.StatusNotifierWatcher string:IsStatusNotifierHostRegistered >/dev/null 2>&1 ||
    fail "the watcher stand-in did not start: $(cat "$work/watcher.log")"

"$zantor" --simulate --home "$home" >"$work/trace" 2>"$work/stderr" &
pids+=($!)
wait_for 10 visible_main || fail "the window did not appear"
wait_for 10 test -s "$work/items" || fail "no tray icon registered with the watcher"
item=$(head -n 1 "$work/items")

main=$(window_of_size 800x600)
read -r cx cy < <(centre_of 13)
xdotool mousemove --window "$main" "$cx" "$cy" click 1
wait_for 5 bash -c "$(declare -f visible_main); ! visible_main" || fail "the window did not hide"

# What the panel sends on a left click on the icon.
dbus-send --session --print-reply --dest="$item" /StatusNotifierItem \
    org.kde.StatusNotifierItem.Activate int32:10 int32:10 >/dev/null ||
    fail "the icon $item did not take the activation"
wait_for 5 visible_main || fail "a left click on the icon did not bring the window back"

echo "PASSED: a StatusNotifier host's activation shows the window"
