#!/usr/bin/env bash
# End to end: the real zantor on the simulated mouse, under Xvfb, read through AT-SPI as a
# screen reader reads it, on a private session bus. The main page must list its button slots,
# DPI levels, profiles, Save and Apply with names and roles, and Tab must reach them. Then, in
# English and in Korean, with a key listener registered as Orca does: the events of a toggle
# and a page change, and a recording ended by a long Escape with its real pauses. A third
# argument names another check to run instead, on a fresh English window
# (atspi_menus_check.py: the menus), given the language as its third argument; it runs in the
# languages ZANTOR_A11Y_LANGUAGES names (English alone unless set), and without a tray host when
# ZANTOR_A11Y_NO_TRAY is set.
#   e2e_accessibility_test.sh ZANTOR_BINARY RESOURCES_DIR [CHECK]
# Exits 77 (skipped) without dbus-run-session, at-spi2-core, python3-pyatspi or the tools of
# e2e_support.sh.
set -euo pipefail

zantor=$1
resources=$2
check=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
# The checks import atspi_focus.py beside them: no compiled copy of it in the source tree.
export PYTHONDONTWRITEBYTECODE=1

# The distribution's python has pyatspi; one earlier on PATH (pyenv, a venv) may not.
python=
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c 'import pyatspi' 2>/dev/null; then
        python=$candidate
        break
    fi
done

if [ -z "${ZANTOR_A11Y_SESSION:-}" ]; then
    if ! command -v dbus-run-session >/dev/null || [ -z "$python" ] ||
        [ ! -e /usr/share/dbus-1/services/org.a11y.Bus.service ]; then
        echo "SKIPPED: needs dbus-run-session, at-spi2-core and python3-pyatspi"
        exit 77
    fi
    # A private session bus for each language: the accessibility bus and registry of a run meet
    # no other. The bus launcher puts its socket in XDG_RUNTIME_DIR, else in ~/.cache, where
    # another run's launcher removes it as it ends: a runtime folder of its own too.
    runtime=$(mktemp -d "${TMPDIR:-/tmp}/zantor-a11y-XXXXXX")
    trap 'rm -rf "$runtime"' EXIT
    languages="en ko"
    [ -n "$check" ] && languages=${ZANTOR_A11Y_LANGUAGES:-en}
    for language in $languages; do
        mkdir -m 700 "$runtime/$language"
        env ZANTOR_A11Y_SESSION=$language XDG_RUNTIME_DIR="$runtime/$language" \
            dbus-run-session -- bash "$0" "$@" || exit
    done
    exit 0
fi
language=$ZANTOR_A11Y_SESSION

source "$here/e2e_support.sh"
if [ -z "${ZANTOR_A11Y_NO_TRAY:-}" ]; then
    start_trayer || start_trayer || fail "trayer did not start"
fi
# A window manager, as on a desktop: it gives the window the keyboard back after a dialog.
if command -v openbox >/dev/null; then
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
    wait_for 10 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
        fail "openbox did not start"
fi

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
[ "$language" = ko ] && sed -i 's/^VER_SEL=.*/VER_SEL=0/' "$home/skins/config/config.ini"
"$zantor" --simulate --home "$home" >"$work/trace" 2>"$work/stderr" &
pids+=($!)
wait_for 15 window_of_size 800x600 >/dev/null || fail "the window did not appear"
main=$(window_of_size 800x600)
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main" ||
    fail "the window did not take the keyboard"

if [ -n "$check" ]; then
    timeout 80 "$python" "$here/$check" "$main" "$home" "$language" ||
        fail "the accessible tree is not as expected ($language)"
    echo "OK ($language)"
    exit 0
fi

if [ "$language" = en ]; then
    timeout 60 "$python" "$here/atspi_check.py" "$main" ||
        fail "the accessible tree is not as expected"
fi

: >"$work/events.log"
"$python" "$here/atspi_listen.py" "$work/events.log" 2>"$work/listen.log" &
pids+=($!)
wait_for 15 grep -q '^ready' "$work/events.log" || fail "the AT-SPI listener did not start"
timeout 120 "$python" "$here/atspi_events_check.py" "$language" "$work/events.log" ||
    fail "what a screen reader is told ($language)"
echo "OK ($language)"
