#!/usr/bin/env bash
# zantorctl listen follows games as Steam and Proton start them: a Windows program under a copy
# of Wine's loader by its .exe name, Steam games by their library names (native, a second
# library folder, Flatpak) and app ids through their environment, and Proton's window class.
# The Steam folders are the test's own. Usage: e2e_game_profile_test.sh ZANTORCTL RESOURCES
# WINE_LIKE_PROCESS. Skips (77) without the tools.
set -euo pipefail
zantorctl=$1
resources=$2
wine_like=$3

tools=(Xvfb xmessage xwininfo xprop dbus-run-session)
packages="xvfb x11-utils dbus-daemon"
source "$(dirname "$0")/../support/private_bus_e2e.sh"

# Work folder, clean-up, wait_for, a fresh home with a private runtime folder, and Xvfb.
source "$(dirname "$0")/../app/e2e_support.sh"
fail() {
    echo "FAILED: $*" >&2
    echo "--- listen:" >&2
    cat "$work/listen.log" >&2 || true
    exit 1
}
lines_of() { grep -cxF "$1" "$work/listen.log" || true; }
has_lines() { [ "$(lines_of "$1")" -ge "$2" ]; }

# Steam as it lays its files out, in a home of the test's; app ids of this run only.
export HOME=$work/user
native=$HOME/.local/share/Steam
second=$work/games/SteamLibrary
flatpak=$HOME/.var/app/com.valvesoftware.Steam/data/Steam
manifest() { # library app-id name
    mkdir -p "$1/steamapps"
    printf '"AppState"\n{\n\t"appid"\t\t"%s"\n\t"name"\t\t"%s"\n}\n' "$2" "$3" \
        >"$1/steamapps/appmanifest_$2.acf"
}
bg3=71$$ hades=72$$ portal=73$$ elden=74$$
manifest "$native" "$bg3" "Baldur's Gate 3"
manifest "$second" "$hades" "Hades II"
manifest "$flatpak" "$portal" "Portal 2"
printf '"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n\t"1"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n}\n' \
    "$native" "$second" >"$native/steamapps/libraryfolders.vdf"
# A damaged manifest and a huge one beside them: refused, the others still read.
printf '"AppState"\n{\n\t"name"\t"open\n' >"$native/steamapps/appmanifest_1.acf"
head -c 2000000 /dev/zero | tr '\0' ' ' >"$native/steamapps/appmanifest_2.acf"

"$zantorctl" --home "$home" auto add Cyberpunk2077.exe 2 >/dev/null
"$zantorctl" --home "$home" auto add "Baldur's Gate 3" 3 >/dev/null
"$zantorctl" --home "$home" auto add "steam:$elden" 4 >/dev/null
"$zantorctl" --home "$home" auto add "Hades II" 5 >/dev/null
"$zantorctl" --home "$home" auto add "Portal 2" 2 >/dev/null

"$zantorctl" --home "$home" --simulate listen >"$work/listen.log" 2>&1 &
listener=$!
pids+=($listener)
wait_for 20 grep -q 'Ctrl+C ends' "$work/listen.log" || fail "listen did not start"

# Starts a process, waits for the switch to `config` for `program`, ends it and waits for the
# switch back.
switch_on_and_back() { # what config program command...
    local what=$1 config=$2 program=$3
    shift 3
    local back
    back=$(lines_of "configuration 1")
    "$@" &
    local pid=$!
    pids+=($pid)
    wait_for 10 has_lines "configuration $config for $program" 1 || fail "$what did not switch"
    kill "$pid"
    wait_for 10 has_lines "configuration 1" $((back + 1)) || fail "no switch back after $what"
}

cp "$wine_like" "$work/wine64-preloader"
cp /bin/sleep "$work/bg3"
switch_on_and_back "a 17-character .exe under Wine's loader" 2 Cyberpunk2077.exe \
    bash -c 'exec -a "$0" "$1" 60' 'Z:\games\Cyberpunk 2077\bin\x64\Cyberpunk2077.exe' \
    "$work/wine64-preloader"
switch_on_and_back "a library name" 3 "Baldur's Gate 3" env "SteamAppId=$bg3" "$work/bg3" 60
switch_on_and_back "steam:<app id>" 4 "steam:$elden" \
    env "SteamGameId=$elden" "$work/wine64-preloader" 60
switch_on_and_back "a second library folder" 5 "Hades II" env "SteamAppId=$hades" "$work/bg3" 60
switch_on_and_back "Flatpak Steam" 2 "Portal 2" env "SteamAppId=$portal" "$work/bg3" 60

# Proton's window under XWayland: its class names the game.
back=$(lines_of "configuration 1")
xmessage -name "steam_app_$hades" "game" &
pids+=($!)
wait_for 10 sh -c "xwininfo -root -children | grep -q '(\"steam_app_$hades\" '" || fail "no window"
window=$(xwininfo -root -children | sed -n "s/^ *\(0x[0-9a-f]*\) .*(\"steam_app_$hades\" .*/\1/p" |
    head -n 1)
xprop -root -f _NET_ACTIVE_WINDOW 32x -set _NET_ACTIVE_WINDOW "$window"
wait_for 5 has_lines "configuration 5 for Hades II" 2 || fail "the game's window did not switch"
xprop -root -f _NET_ACTIVE_WINDOW 32x -set _NET_ACTIVE_WINDOW 0
wait_for 5 has_lines "configuration 1" $((back + 1)) || fail "no switch back after the window"

# The rules file keeps what the user typed.
grep -qx "Program2=Baldur's Gate 3" "$home/autoprofile.ini" || fail "the rule was rewritten"
kill -INT "$listener"
wait "$listener" || fail "listen did not end cleanly"
echo "PASSED"
