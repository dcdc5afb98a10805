#!/bin/bash
# zantorctl under injected file faults (strace): a read fault never rewrites a file from nothing,
# and a save that fails is one line on stderr naming the file and the reason, with status 1.
# Skipped (77) where strace is missing or may not trace.
set -u
zantorctl=$1
resources=$2

# shellcheck source=../support/strace_faults.sh
source "$(dirname "$0")/../support/strace_faults.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/zantor-faults-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

fresh_home() {
    rm -rf "$work/home" "$work/run"
    mkdir -p "$work/home" "$work/run"
    chmod 700 "$work/run"
    cp -r "$resources/skins" "$work/home/"
    cp "$resources"/*.dat "$work/home/"
    # Configuration 1 as the user changed it, so that a reset has something to write.
    awk '/^\[/ { mine = $0 == "[Config1]" } mine && /^FIRE_TIME=/ { $0 = "FIRE_TIME=150" } 1' \
        "$work/home/skins/config/config.ini" >"$work/config.ini" &&
        mv "$work/config.ini" "$work/home/skins/config/config.ini"
    printf '[Config7]\nK0=1\nK1=2\nmacroNum=0\n' >"$work/B.ini"
    printf '[Keep]\nmine=1\n' >"$work/export.ini"
    config=$work/home/skins/config/config.ini
}

snapshot() { md5sum "$config" "$work/home"/*.dat "$work/export.ini" | sed "s|$work/||"; }

# check NAME REASON STRACE_ARGS... -- ZANTOR_ARGS...: status 1, no file changed, and the last
# line on stderr is zantorctl's, naming a file of the test and REASON (a read fault may first
# have been told by the load), followed only by what the mouse has when a push went out.
check() {
    local name=$1 reason=$2 expected=1
    shift 2
    local trace=()
    while [ "$1" != "--" ]; do trace+=("$1"); shift; done
    shift
    fresh_home
    local before
    before=$(snapshot)
    XDG_RUNTIME_DIR=$work/run strace -f -o /dev/null "${trace[@]}" \
        "$zantorctl" --home "$work/home" "$@" >"$work/out" 2>"$work/err"
    local status=$?
    local problems=()
    [ "$status" = "$expected" ] || problems+=("exit status $status, expected $expected")
    [ "$(snapshot)" = "$before" ] || problems+=("a file changed: $(diff <(echo "$before") <(snapshot) | tr '\n' ' ')")
    grep -v '^zantorctl: the mouse has' "$work/err" >"$work/reason"
    tail -n 1 "$work/reason" | grep -q "^zantorctl: .*$work/.*$reason" ||
        problems+=("the last line on stderr is not zantorctl's naming the file and '$reason'")
    [ "$(grep -c '^zantorctl: ' "$work/reason")" = 1 ] || problems+=("not one line from zantorctl")
    if [ -n "${mouse_note:-}" ]; then
        tail -n 1 "$work/err" | grep -qF "$mouse_note" || problems+=("no line saying '$mouse_note'")
    fi
    grep -q '\.tmp-' "$work/err" && problems+=("stderr names the temporary file")
    grep -qE 'applied|restored|imported|exported' "$work/out" && problems+=("stdout claims success")
    if [ ${#problems[@]} -gt 0 ]; then
        echo "FAILED: $name: ${problems[*]}"
        echo "  stdout: $(cat "$work/out" | tr '\n' ' ')"
        echo "  stderr: $(cat "$work/err" | tr '\n' ' ')"
        failures=$((failures + 1))
    else
        echo "ok: $name: $(cat "$work/err")"
    fi
}

# A save that changes nothing writes nothing: apply makes another configuration current.
for cmd in "import $work/B.ini 1" "--simulate apply 2" "--simulate reset" "export $work/export.ini 1"; do
    # Every open of config.ini fails: nothing may be written from an empty document.
    # shellcheck disable=SC2086
    check "EIO opening config.ini: $cmd" "Input/output error" -P "$work/home/skins/config/config.ini" \
        -e trace=openat -e inject=openat:error=EIO -- $cmd
    # A full disk: every save's flush fails.
    # shellcheck disable=SC2086
    check "ENOSPC saving: $cmd" "No space left on device" -e trace=fdatasync -e inject=fdatasync:error=ENOSPC -- $cmd
done
# The push went out before its save failed: the last line says the mouse has the settings.
mouse_note="the mouse has configuration 2 now, but nothing was saved"
check "ENOSPC saving after a push" "No space left on device" \
    -e trace=fdatasync -e inject=fdatasync:error=ENOSPC -- --simulate apply 2
mouse_note=
# The export target's own first open fails: its other sections must survive.
check "EIO opening the export target" "Input/output error" -P "$work/export.ini" -e trace=openat \
    -e inject=openat:error=EIO -- export "$work/export.ini" 1
# The macro library cannot be read: apply must not rewrite it as an empty table.
check "EIO opening Macro_EN.dat" "Input/output error" -P "$work/home/Macro_EN.dat" -e trace=openat \
    -e inject=openat:error=EIO -- --simulate apply 1
# A save that failed is not made again by the rest of the push: the value stays as it was.
for when in 1 2; do
    check "EIO on rename $when: set with the mouse" "Input/output error" -e trace=rename \
        -e inject=rename:error=EIO:when=$when -- --simulate set dpi 1 400
done

[ "$failures" = 0 ] || exit 1
