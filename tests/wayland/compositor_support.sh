# Shared by the tests on real Wayland compositors (sway headless, kwin_wayland --virtual,
# gnome-shell --headless):
# sourced after setting `resources` (the resources folder) and `zantor` (the program).
#
#   wl_require TOOL...        skip (exit 77) unless every tool is on PATH
#   wl_require_qt_wayland     skip unless Qt has its Wayland platform (qt6-wayland)
#   wl_setup                  a fresh work folder, home and runtime folder for the compositor's user
#   start_sway [CONFIG_LINE...]  sway headless, ready; exports its sockets
#   start_kwin                kwin_wayland --virtual, ready; exports its sockets and session bus
#   start_gnome EXTENSION_DIR...  gnome-shell --headless with these extensions installed for the
#                             user and enabled, ready once the Shell runs them all (it fails if
#                             one does not load); exports its sockets and session bus. A DIR
#                             given as off:DIR is installed and left off.
#   as_user CMD...            CMD as the compositor's user, in its session
#   as_user_exec CMD... &     the same in the background, $! being the command itself
#   start_zantor NAME ARGS... the program (a copy the user may run), its pid in $zantor_pid and
#                             its output in $work/NAME.out and $work/NAME.err
#   wait_for SECONDS CMD...   CMD every 0.1 s until it succeeds
#   start_pointer             (sway) a virtual pointer (the helper virtual_pointer, found in
#                             $helpers); then pointer abs X Y | press | release drives it
#   screenshot FILE           (sway) the whole output as PNG
#   sway_rect APP_ID          (sway) "x y width height" of the window
#   sway_focus CRITERIA       (sway) focuses the window, e.g. 'app_id=zantor'
#   sway_focused APP_ID       (sway) whether the window has the focus
#   kwin_script NAME JS       (kwin) runs the script; its print() lines go to $work/kwin.log
#   kwin_on_window NAME CLASS JS  (kwin) runs JS for each window of that resource class, as `w`
#   gnome_call PATH INTERFACE.METHOD ARGS...  (gnome) a method of the Shell on the session bus
#   gnome_extension_info UUID (gnome) the Shell's account of the extension (state, error)
#   fail MESSAGE              prints what the compositor and the program said, exits 1
#
# Compositors refuse to run as root, and the CI runs as root: the session then belongs to the
# user nobody, and everything it must read is copied into the work folder.

wl_require() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIPPED: $tool is not installed"
            exit 77
        fi
    done
}

wl_require_qt_wayland() {
    find /usr/lib -path '*qt6/plugins/platforms/libqwayland-generic.so' 2>/dev/null | grep -q . || {
        echo "SKIPPED: Qt's Wayland platform is not installed (qt6-wayland)"
        exit 77
    }
}

# Processes to end at exit; a compositor leads a process group of its own (its session bus and
# its clients with it), which ends as a whole.
wl_pids=()
wl_cleanup() {
    local pid
    for pid in "${wl_pids[@]}"; do kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}

fail() {
    echo "FAILED: $*" >&2
    local log
    for log in "$work"/*.err "$work"/*.log; do
        [ -s "$log" ] || continue
        echo "--- $(basename "$log"):" >&2
        tail -n 20 "$log" >&2
    done
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../support/wait_for.sh"

wl_setup() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/zantor-wl-XXXXXX")
    trap wl_cleanup EXIT
    chmod 755 "$work"
    if [ "$(id -u)" -eq 0 ]; then
        wl_uid=65534 wl_gid=65534
    else
        wl_uid=$(id -u) wl_gid=$(id -g)
    fi
    # The runtime folder of the session: sockets, the single-instance guard.
    mkdir -p "$work/run" "$work/bin" "$work/home" "$work/config" "$work/tmp"
    cp "$zantor" "$work/bin/zantor"
    cp -r "$resources/skins" "$work/home/"
    cp "$resources"/*.dat "$work/home/"
    chown -R "$wl_uid:$wl_gid" "$work/run" "$work/home" "$work/config" "$work/tmp"
    chmod 700 "$work/run"
    wl_env=(HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"
        TMPDIR="$work/tmp" PATH="$work/bin:/usr/local/bin:/usr/bin:/bin" LANG=C.UTF-8)
    [ "$(id -u)" -ne 0 ] || wl_require setpriv
    if ! as_user test -r "$work/bin/zantor" -a -x "$work/home"; then
        echo "SKIPPED: the session's user (uid $wl_uid) cannot reach the work folder $work" \
            "(set TMPDIR to a folder it may enter)"
        exit 77
    fi
}

# as_user COMMAND...: the command as the compositor's user, with the session's environment.
as_user() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid="$wl_uid" --regid="$wl_gid" --clear-groups env -i "${wl_env[@]}" "$@"
    else
        env -i "${wl_env[@]}" "$@"
    fi
}

# as_user_exec COMMAND...: as_user in place of the calling (sub)shell, so that after
# `as_user_exec COMMAND &` the pid in $! is the command's own.
as_user_exec() {
    if [ "$(id -u)" -eq 0 ]; then
        exec setpriv --reuid="$wl_uid" --regid="$wl_gid" --clear-groups env -i "${wl_env[@]}" "$@"
    fi
    exec env -i "${wl_env[@]}" "$@"
}

# The environment a session's start command wrote to FILE (lines NAME=VALUE), added to wl_env
# and exported for the test's own tools.
wl_take_env() {
    local line
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        wl_env+=("$line")
        export "${line?}"
    done <"$1"
    export XDG_RUNTIME_DIR="$work/run"
}

# A file the session's user may write, for a start command to leave its environment in.
wl_env_file() {
    : >"$work/$1"
    chown "$wl_uid:$wl_gid" "$work/$1"
    echo "$work/$1"
}

start_sway() {
    wl_require sway swaymsg dbus-run-session setpriv
    local env_file
    env_file=$(wl_env_file sway.env)
    {
        echo "output HEADLESS-1 resolution 1280x800 bg #335577 solid_color"
        echo "xwayland disable"
        echo 'for_window [app_id="zantor"] floating enable'
        printf '%s\n' "$@"
        # Written once the session is up: the sockets and the session bus.
        echo "exec sh -c 'printf \"%s\\n\" SWAYSOCK=\$SWAYSOCK WAYLAND_DISPLAY=\$WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS=\$DBUS_SESSION_BUS_ADDRESS >$env_file.part && mv $env_file.part $env_file'"
    } >"$work/sway.conf"
    chmod 644 "$work/sway.conf"
    chmod 777 "$work" # the exec line renames its file here
    wl_env+=(WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
    as_user_exec setsid dbus-run-session -- sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
    wl_pids+=($!)
    wait_for 30 test -s "$env_file" || fail "sway did not start"
    chmod 755 "$work"
    wl_take_env "$env_file"
    wait_for 10 swaymsg -t get_version >/dev/null || fail "sway does not answer"
}

# The program's windows in sway's tree, parents first: "con_id width height title".
sway_windows() {
    swaymsg -r -t get_tree | python3 -c '
import json, sys
def walk(node):
    for window in node.get("floating_nodes", []) + node.get("nodes", []):
        if window.get("app_id") == "zantor":
            print(window["id"], window["rect"]["width"], window["rect"]["height"], window.get("name") or "")
        walk(window)
walk(json.load(sys.stdin))'
}

# The rect of the (first) window with this app_id: "x y width height". The tree is read to its
# end: swaymsg would die of a closed pipe.
sway_rect() {
    swaymsg -r -t get_tree | awk -v id="\"$1\"," '
        /"rect": \{/ { depth = index($0, "\""); getline; x[depth] = $2; getline; y[depth] = $2
                       getline; w[depth] = $2; getline; h[depth] = $2 }
        /"app_id": / && $2 == id && !found { d = index($0, "\""); gsub(",", "", x[d])
                       gsub(",", "", y[d]); gsub(",", "", w[d]); print x[d], y[d], w[d], h[d]
                       found = 1 }'
}

sway_focus() {
    swaymsg "[$1] focus" >/dev/null
}

sway_focused() {
    swaymsg -r -t get_tree | awk -v id="\"$1\"," '
        /"focused": / { f[index($0, "\"")] = $2 }
        /"app_id": / && $2 == id && f[index($0, "\"")] == "true," { found = 1 }
        END { exit !found }'
}

# The seat of a compositor without input devices has no pointer: clients get no pointer events,
# and the compositor's own cursor commands do not drive an interactive move. A virtual pointer
# does both.
start_pointer() {
    cp "$helpers/virtual_pointer" "$work/bin/"
    coproc wl_pointer { as_user_exec virtual_pointer 1280 800 2>>"$work/pointer.log"; }
    wl_pids+=($wl_pointer_PID)
    local reply
    read -r -t 30 -u "${wl_pointer[0]}" reply && [ "$reply" = ok ] ||
        fail "the virtual pointer did not start"
}

# pointer COMMAND...: one command to the virtual pointer, done once the compositor handled it.
pointer() {
    local reply
    echo "$*" >&"${wl_pointer[1]}"
    read -r -t 30 -u "${wl_pointer[0]}" reply && [ "$reply" = ok ] || fail "pointer $* failed"
    # sway gives the surface under a virtual pointer the pointer's focus only on a rebase,
    # which its own cursor command does.
    if [ "$1" = abs ]; then swaymsg seat - cursor set "$2" "$3" >/dev/null; fi
}

screenshot() {
    as_user grim - >"$1.part" && mv "$1.part" "$1"
}

# kwin_wayland carries a file capability, which makes its exec fail in a container: a copy
# without it runs.
start_kwin() {
    wl_require kwin_wayland dbus-run-session setpriv dbus-send
    cp "$(command -v kwin_wayland)" "$work/bin/kwin_wayland"
    local env_file
    env_file=$(wl_env_file kwin.env)
    chmod 777 "$work"
    # The session program: KWin starts it once it is ready, and ends with it.
    cat >"$work/kwin-session.sh" <<EOF
#!/bin/sh
printf '%s\\n' WAYLAND_DISPLAY=\$WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS=\$DBUS_SESSION_BUS_ADDRESS >$env_file.part
mv $env_file.part $env_file
exec sleep 100000
EOF
    wl_env+=(XDG_CURRENT_DESKTOP=KDE QT_LOGGING_RULES='kwin_scripting.debug=true;js.debug=true')
    chmod 755 "$work/kwin-session.sh"
    as_user_exec setsid dbus-run-session -- kwin_wayland --virtual --width 1280 --height 800 \
        --socket zantor-kwin --exit-with-session "$work/kwin-session.sh" >"$work/kwin.log" 2>&1 &
    wl_pids+=($!)
    wait_for 30 test -s "$env_file" || fail "kwin_wayland did not start"
    chmod 755 "$work"
    wl_take_env "$env_file"
    wait_for 10 kwin_call /KWin org.kde.KWin.currentDesktop >/dev/null ||
        fail "kwin_wayland does not answer on its session bus"
}

# kwin_call PATH INTERFACE.METHOD ARGS...: a method of KWin on the session's bus.
kwin_call() {
    local path=$1 method=$2
    shift 2
    as_user dbus-send --session --print-reply --dest=org.kde.KWin "$path" "$method" "$@"
}

# kwin_script NAME SOURCE: loads and starts a KWin script; what it prints goes to kwin.log.
kwin_script() {
    local file="$work/$1.js"
    printf '%s\n' "$2" >"$file"
    chmod 644 "$file"
    kwin_call /Scripting org.kde.kwin.Scripting.unloadScript string:"$1" >/dev/null 2>&1 || true
    local id
    id=$(kwin_call /Scripting org.kde.kwin.Scripting.loadScript string:"$file" string:"$1" |
        awk '/int32/ { print $2 }')
    [ -n "$id" ] && [ "$id" -ge 0 ] || fail "KWin did not load the script $1"
    kwin_call /Scripting org.kde.kwin.Scripting.start >/dev/null
}

# kwin_on_window NAME CLASS JS: a script that runs JS with `w` bound to each window of the class.
kwin_on_window() {
    kwin_script "$1" "
var all = workspace.clientList();
for (var i = 0; i < all.length; ++i)
    if (String(all[i].resourceClass) == '$2') {
        var w = all[i];
        $3
    }"
}

# start_zantor NAME ARGS...: the program on the simulated mouse in the session.
start_zantor() {
    local name=$1
    shift
    as_user_exec zantor --simulate --home "$work/home" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    zantor_pid=$!
    wl_pids+=($zantor_pid)
}

# gnome-shell dies without a system bus: a private one, which only the session's user reaches,
# stands in for it. Extensions load only when enabled before the Shell starts, so the session
# program enables them, then runs the Shell in its place. No Xwayland: the test clients are
# native, and it would take an X display number.
start_gnome() {
    wl_require gnome-shell gsettings gdbus dbus-daemon dbus-run-session setpriv
    local extensions="$work/home/.local/share/gnome-shell/extensions" dir uuid enabled="" uuids=()
    mkdir -p "$extensions"
    for dir in "$@"; do
        uuid=$(sed -n 's/^ *"uuid": *"\([^"]*\)".*/\1/p' "${dir#off:}/metadata.json")
        [ -n "$uuid" ] || fail "${dir#off:}/metadata.json names no uuid"
        cp -r "${dir#off:}" "$extensions/$uuid"
        [ "$dir" != "${dir#off:}" ] && continue
        enabled+="${enabled:+, }'$uuid'"
        uuids+=("$uuid")
    done
    chown -R "$wl_uid:$wl_gid" "$work/home/.local"
    cat >"$work/system-bus.conf" <<EOF
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/run/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
    chmod 644 "$work/system-bus.conf"
    as_user_exec setsid dbus-daemon --nofork --nopidfile --config-file="$work/system-bus.conf" \
        >"$work/system-bus.log" 2>&1 &
    wl_pids+=($!)
    wait_for 10 test -S "$work/run/system_bus_socket" || fail "the system bus did not start"
    local env_file
    env_file=$(wl_env_file gnome.env)
    chmod 777 "$work"
    cat >"$work/gnome-session.sh" <<EOF
#!/bin/sh
gsettings set org.gnome.shell enabled-extensions "[$enabled]" || exit 1
printf '%s\\n' WAYLAND_DISPLAY=zantor-gnome \\
    DBUS_SESSION_BUS_ADDRESS=\$DBUS_SESSION_BUS_ADDRESS >$env_file.part
mv $env_file.part $env_file
exec gnome-shell --headless --wayland --no-x11 --wayland-display zantor-gnome \\
    --virtual-monitor 1280x800
EOF
    chmod 755 "$work/gnome-session.sh"
    wl_env+=(DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/run/system_bus_socket"
        XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland)
    as_user_exec setsid dbus-run-session -- "$work/gnome-session.sh" >"$work/gnome.log" 2>&1 &
    wl_pids+=($!)
    wait_for 30 test -s "$env_file" || fail "the GNOME session did not start"
    chmod 755 "$work"
    wl_take_env "$env_file"
    # Starting takes seconds on a loaded machine. The Shell is ready once it has turned on the
    # extensions, which it does last.
    for uuid in "${uuids[@]}"; do
        wait_for 60 gnome_extension_settled "$uuid" && [ "$(gnome_extension_state "$uuid")" = 1 ] ||
            fail "gnome-shell did not run the extension $uuid: $(gnome_extension_info "$uuid")"
    done
}

# gnome_call PATH INTERFACE.METHOD ARGS...: a method of the Shell on the session's bus.
gnome_call() {
    local path=$1 method=$2
    shift 2
    as_user gdbus call --session --dest org.gnome.Shell --object-path "$path" \
        --method "$method" "$@"
}

# The Shell's own account of an extension: a dictionary with its state and any error.
gnome_extension_info() {
    gnome_call /org/gnome/Shell org.gnome.Shell.Extensions.GetExtensionInfo "$1" 2>&1
}

# The extension's state: 1 running, 2 off, 3 failed, 4 not for this Shell, 6 loaded, not yet on.
gnome_extension_state() {
    gnome_extension_info "$1" | sed -n "s/.*'state': <\([0-9]*\)\..*/\1/p"
}

gnome_extension_settled() {
    case $(gnome_extension_state "$1") in 1 | 3 | 4) return 0 ;; esac
    return 1
}
