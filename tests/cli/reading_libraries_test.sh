#!/usr/bin/env bash
# The reading commands start without the device, bus and desktop libraries; the other commands
# load them with the module of the tool's commands:
#   reading_libraries_test.sh ZANTORCTL RESOURCES
set -euo pipefail
zantorctl=$1
resources=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp -r "$resources/skins" "$resources"/*.dat "$home/"

# What the dynamic loader opens for a run (LD_DEBUG=libs names each library it loads).
loaded() { LD_DEBUG=libs "$zantorctl" --home "$home" "$@" 2>&1 >/dev/null | grep -o 'calling init: [^ ]*' || true; }
unwanted='libdbus|libsystemd|libudev|libxcb|libwayland|libxkbcommon|libgcrypt|liblzma|libzstd|liblz4|libcap|zantorctl-commands'
for command in "get dpi 2" "show" "history" "profiles" "macros"; do
    # shellcheck disable=SC2086
    libs=$(loaded $command)
    [ -n "$libs" ] || fail "LD_DEBUG shows nothing for zantorctl $command"
    ! grep -E "$unwanted" <<< "$libs" || fail "zantorctl $command loads libraries it never uses"
    # shellcheck disable=SC2086
    "$zantorctl" --home "$home" $command > /dev/null || fail "zantorctl $command failed"
done
libs=$(loaded decode 06F50100000000)
grep -q 'zantorctl-commands' <<< "$libs" || fail "zantorctl decode does not load its module"
grep -q 'libudev' <<< "$libs" || fail "the module brings no libudev"
[ -n "$("$zantorctl" decode 06F50100000000)" ] || fail "zantorctl decode said nothing"
# The help lists every command, the ones of the module too (read whole: grep -q would end the
# writer early).
help=$("$zantorctl" --help)
grep -q '^  listen' <<< "$help" || fail "the help misses listen"
help=$("$zantorctl" get --help)
grep -q 'Exit status' <<< "$help" || fail "get's help misses its footer"
# Without its module the program still reads, and says why it cannot do the rest.
alone=$(mktemp -d)
trap 'rm -rf "$home" "$alone"' EXIT
cp "$zantorctl" "$alone/"
"$alone/zantorctl" --home "$home" get dpi 2 > /dev/null || fail "get needs the module"
status=0
"$alone/zantorctl" --home "$home" decode 06F50100000000 > /dev/null 2> "$alone/err" || status=$?
[ "$status" = 1 ] || fail "decode without the module exits $status"
grep -q '^zantorctl: cannot load its commands: .*zantorctl-commands.so.* (reinstall zantorctl)$' "$alone/err" ||
    fail "decode without the module says: $(cat "$alone/err")"
echo "ok"
