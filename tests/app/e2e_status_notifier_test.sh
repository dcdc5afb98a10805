#!/usr/bin/env bash
# End to end: the tray icon on a StatusNotifier host (as KDE's panel or GNOME's AppIndicator
# extension are). On a private session bus a stand-in owns the watcher; the program hides to
# the tray, and the host's activation (a left click on the icon) brings the window back. The
# item's tooltip has the title "ZANTOR" and the profile and DPI lines, in the interface language
# (Korean here), under it; a watcher that restarts (a panel restart) gets the item again. The
# tray menu is on the bus as a D-Bus menu, for the host to draw at the icon: its items in the
# interface language, and a click there does what the item does (Show Window, Exit Driver).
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

start_watcher() {
    "$watcher" >"$work/items" 2>"$work/watcher.log" &
    watcher_pid=$!
    pids+=("$watcher_pid")
    wait_for 10 dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher \
        /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get \
        string:org.kde.StatusNotifierWatcher string:IsStatusNotifierHostRegistered >/dev/null 2>&1 ||
        fail "the watcher stand-in did not start: $(cat "$work/watcher.log")"
}
# A property of the item, as dbus-send prints it.
item_property() {
    dbus-send --session --print-reply --dest="$item" /StatusNotifierItem \
        org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem "string:$1"
}

sed -i 's/^VER_SEL=.*/VER_SEL=0/' "$home/skins/config/config.ini"
start_watcher

"$zantor" --simulate --home "$home" >"$work/trace" 2>"$work/stderr" &
zantor_pid=$!
pids+=($zantor_pid)
wait_for 10 visible_main || fail "the window did not appear"
wait_for 10 test -s "$work/items" || fail "no tray icon registered with the watcher"
item=$(head -n 1 "$work/items")

# The tooltip (sa(iiay)ss): icon name, icon, title, description. dbus-send prints the strings
# raw, so the description's second line stands alone.
tip=$(item_property ToolTip) || fail "the icon $item has no tooltip"
grep -q '^ *string "ZANTOR"$' <<<"$tip" || fail "the tooltip's title is not ZANTOR: $tip"
description=$(awk '/^ *string "ZANTOR"$/ { found = 1; next } found' <<<"$tip" |
    sed '/^ *}$/d' | sed -e '1s/^ *string "//' -e '$s/"$//')
[[ $description =~ ^프로필\ 1$'\n'DPI\ [1-5]\ ·\ [0-9]+\ dpi$'\n'마우스:\ serial\ SIMULATED,\ simulated$ ]] ||
    fail "the tooltip's description is not the profile, DPI and mouse lines: '$description'"
grep -q 'string "ZANTOR"$' <<<"$(item_property Title)" || fail "the icon's title is not ZANTOR"
# Width and height come as two lines of int32; the bytes, 4 a pixel, follow.
grep -A1 -q '^ *int32 16$' <<<"$(item_property IconPixmap)" || fail "the icon has no 16-pixel image"

main=$(window_of_size 800x600)
click_spot main kCloseToTray
wait_for 5 bash -c "$(declare -f visible_main); ! visible_main" || fail "the window did not hide"

# What the panel sends on a left click on the icon.
dbus-send --session --print-reply --dest="$item" /StatusNotifierItem \
    org.kde.StatusNotifierItem.Activate int32:10 int32:10 >/dev/null ||
    fail "the icon $item did not take the activation"
wait_for 5 visible_main || fail "a left click on the icon did not bring the window back"

# The menu as the host reads it: "id label" of each item, separators as "id -".
menu_path=$(item_property Menu | sed -n 's/.*object path "\(.*\)"$/\1/p')
[ -n "$menu_path" ] && [ "$menu_path" != /NO_DBUSMENU ] || fail "the icon offers no D-Bus menu"
menu_items() {
    dbus-send --session --print-reply --dest="$item" "$menu_path" \
        com.canonical.dbusmenu.GetLayout int32:0 int32:-1 array:string:label,type,enabled |
        awk '/^ *int32 [0-9]+$/ { id = $2 }
             /string "label"$/ { getline; sub(/^ *variant *string "/, ""); sub(/"$/, ""); print id, $0 }
             /string "separator"$/ { print id, "-" }
             /boolean false$/ { print id, "disabled" }'
}
items=$(menu_items) || fail "the D-Bus menu gave no layout"
[ "$(cut -d' ' -f2- <<<"$items" | paste -sd'|')" = "창 표시|게임 프로필…|설정 점검…|-|드라이버 종료" ] ||
    fail "the D-Bus menu's items are not the tray menu's, in Korean: $items"
item_id() { awk -v label="$1" '{ id = $1; $1 = ""; if (substr($0, 2) == label) print id }' <<<"$items"; }
menu_click() {
    dbus-send --session --print-reply --dest="$item" "$menu_path" com.canonical.dbusmenu.Event \
        "int32:$1" string:clicked variant:int32:0 uint32:0 >/dev/null
}
click_spot main kCloseToTray
wait_for 5 bash -c "$(declare -f visible_main); ! visible_main" || fail "the window did not hide"
menu_click "$(item_id '창 표시')" || fail "the D-Bus menu did not take a click on Show Window"
wait_for 5 visible_main || fail "Show Window in the host's menu did not bring the window back"

# What the panel sends on a right click: our own menu opens where the host says, and Escape
# closes it.
tray_menu() {
    window_whose --onlyvisible 'Position: 300,200 '
}
geometries() {
    for id in $(xdotool search --onlyvisible --classname '^zantor$' 2>/dev/null); do
        xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/^ *//p' | tr '\n' ' '
    done
}
dbus-send --session --print-reply --dest="$item" /StatusNotifierItem \
    org.kde.StatusNotifierItem.ContextMenu int32:300 int32:200 >/dev/null ||
    fail "the icon $item did not take the context request"
wait_for 5 tray_menu >/dev/null || fail "no tray menu opened at 300,200: $(geometries)"
xdotool key Escape # the open menu has the keyboard
wait_for 5 bash -c "$(declare -f tray_menu window_whose); ! tray_menu" ||
    fail "Escape did not close the tray menu"

# The panel restarts: its new watcher is told of the item again.
kill "$watcher_pid"
wait "$watcher_pid" 2>/dev/null || true
start_watcher
wait_for 10 grep -qx "$item" "$work/items" || fail "the item did not register with a new watcher"

# Exit Driver in the host's menu ends the program, as in our own.
menu_click "$(item_id '드라이버 종료')" || fail "the D-Bus menu did not take a click on Exit Driver"
wait_for 10 bash -c "! kill -0 $zantor_pid 2>/dev/null" || fail "Exit Driver did not end the program"
wait "$zantor_pid" || fail "the program ended with status $? after Exit Driver"

echo "PASSED: the StatusNotifier item's tooltip, activation, menu and registration"
