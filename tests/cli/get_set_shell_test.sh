#!/usr/bin/env bash
# What zantorctl get prints, zantorctl set takes back through a shell: unquoted for every setting
# whose values are one word, quoted for a function's name:
#   get_set_shell_test.sh ZANTORCTL RESOURCES
set -euo pipefail
zantorctl=$1
resources=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp -r "$resources/skins" "$home/"
cp "$resources"/*.dat "$home/"
config=$home/skins/config/config.ini
z() { "$zantorctl" --home "$home" "$@"; }

# Configuration 2 with the values that were two words or quoted before.
z set --config 2 lighting Color-cycle dpi-on 4 off cycle-colours red,blue \
    button back "Volume Up" > /dev/null
before=$(cat "$config")
for setting in lighting lighting-speed cycle-colours pointer-speed scroll-lines polling-rate \
               fire-interval wheel dpi-active; do
    # shellcheck disable=SC2046 # split on purpose: the value must be one word
    z set --config 2 $setting $(z get --config 2 $setting) > /dev/null ||
        fail "set $setting \$(get $setting) failed"
done
for level in 1 2 3 4 5 6; do
    for setting in dpi dpi-on dpi-colour; do
        # shellcheck disable=SC2046
        z set --config 2 $setting $level $(z get --config 2 $setting $level) > /dev/null ||
            fail "set $setting $level \$(get $setting $level) failed"
    done
done
for button in left right middle forward back dpi; do
    z set --config 2 button $button "$(z get --config 2 button $button)" > /dev/null ||
        fail "set button $button \"\$(get button $button)\" failed"
done
[ "$(cat "$config")" = "$before" ] || fail "what get printed set something else: $(diff <(echo "$before") "$config")"
[ "$(z get --config 2 lighting)" = Color-cycle ] || fail "get lighting: $(z get --config 2 lighting)"
[ "$(z get --config 2 dpi-on 4)" = off ] || fail "get dpi-on 4: $(z get --config 2 dpi-on 4)"
# Every setting of set's help is among those above.
settings=$(z set --help | sed -n '/^Settings and their values:/,/^[A-Z]/p' | awk '/^  [a-z]/ {print $1}')
[ "$(wc -w <<< "$settings")" -ge 13 ] || fail "set --help lists no settings: $settings"
tried=" lighting lighting-speed cycle-colours pointer-speed scroll-lines polling-rate fire-interval wheel dpi-active dpi dpi-on dpi-colour button "
for setting in $settings; do
    [[ $tried == *" $setting "* ]] || fail "the shell round trip misses $setting"
done
echo "get/set round trip through the shell passed"
