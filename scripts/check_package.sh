#!/usr/bin/env bash
# Builds the two Debian packages from a build folder, however it was configured, checks them
# with lintian, installs them with apt (zantorctl alone first, then the window), runs the
# installed programs, and removes them again:
#   scripts/check_package.sh [BUILD_DIR]     (as root or with sudo; the default is build/)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
fail() { echo "FAIL: $*" >&2; exit 1; }
apt_get() { as_root env DEBIAN_FRONTEND=noninteractive apt-get -y -qq "$@" > /dev/null; }

for p in lintian dpkg-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
        { as_root apt-get update -qq && apt_get install --no-install-recommends lintian dpkg-dev; break; }
done

cmake --build "$build"
out=$build/packages
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out" > /dev/null)
cli=$(ls "$out"/zantorctl_*.deb)
window=$(ls "$out"/zantor_*.deb)
for deb in "$cli" "$window"; do
    echo "== $(basename "$deb")"
    dpkg-deb -f "$deb" Package Version Depends Recommends Homepage
    # Informational tags too: the hardening ones are among them.
    lintian -I --tag-display-limit 0 "$deb" 2>&1 | grep -v 'root privileges' | tee "$out/lintian.txt" || true
    ! grep -q '^E:' "$out/lintian.txt" || fail "lintian reports errors"
    ! grep -q 'hardening-' "$out/lintian.txt" || fail "lintian reports missing hardening"
done

echo "== zantorctl alone: install, use"
apt_get install "$cli"
! ldd /usr/bin/zantorctl | grep -i qt || fail "zantorctl links Qt"
[ -f /usr/lib/udev/rules.d/70-zantor.rules ] || fail "no udev rule in /usr/lib/udev/rules.d"
grep -qx 'ExecStart=/usr/bin/zantorctl listen' /usr/lib/systemd/user/zantor-listen.service ||
    fail "the user unit does not start /usr/bin/zantorctl"
[ ! -e /usr/bin/zantor ] || fail "zantorctl brought the window"
home=$(mktemp -d)
env -u XDG_DATA_HOME HOME="$home" /usr/bin/zantorctl --simulate show 1 > /dev/null ||
    fail "the installed zantorctl does not run"
[ -f "$home/.local/share/zantor/skins/config/config.ini" ] || fail "no user configuration seeded"

echo "== the window: install, use"
apt_get install "$cli" "$window"
[ -f /etc/xdg/autostart/zantor.desktop ] || fail "no autostart entry in /etc/xdg/autostart"
env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen /usr/bin/zantor --simulate \
    --render main --output "$home/main.png" || fail "the installed zantor does not render"
[ -s "$home/main.png" ] || fail "no image rendered"
rm -rf "$home"

echo "== remove"
apt_get purge zantor zantorctl
for f in /usr/bin/zantor /usr/bin/zantorctl /usr/share/zantor /etc/xdg/autostart/zantor.desktop \
         /usr/lib/udev/rules.d/70-zantor.rules /usr/lib/systemd/user/zantor-listen.service; do
    [ ! -e "$f" ] || fail "$f is left after removal"
done
echo "package check passed"
