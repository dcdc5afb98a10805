#!/usr/bin/env bash
# Builds the Debian package from a build folder, checks it with lintian, installs it with apt,
# runs the installed programs, and removes it again:
#   scripts/check_package.sh [BUILD_DIR]     (as root or with sudo; the default is build/)
# The build folder is configured for /usr first, which rebuilds nothing but the install rules.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
fail() { echo "FAIL: $*" >&2; exit 1; }

for p in lintian dpkg-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
        { as_root apt-get update -qq && as_root env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -qq --no-install-recommends lintian dpkg-dev; break; }
done

previous=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
restore() { cmake -S "$here" -B "$build" -DCMAKE_INSTALL_PREFIX="$previous" > /dev/null; }
trap restore EXIT
cmake -S "$here" -B "$build" -DCMAKE_INSTALL_PREFIX=/usr > /dev/null
cmake --build "$build"
rm -f "$build"/zantor_*.deb
(cd "$build" && cpack -G DEB > /dev/null)
deb=$(ls "$build"/zantor_*.deb)
echo "== $deb"
dpkg-deb -f "$deb" Package Version Depends

echo "== lintian"
lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'root privileges' | tee "$build/lintian.txt" || true
! grep -q '^E:' "$build/lintian.txt" || fail "lintian reports errors"

echo "== install, use, remove"
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" > /dev/null
home=$(mktemp -d)
env -u XDG_DATA_HOME HOME="$home" /usr/bin/zantorctl --simulate show 1 > /dev/null ||
    fail "the installed zantorctl does not run"
[ -f "$home/.local/share/zantor/skins/config/config.ini" ] || fail "no user configuration seeded"
env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen /usr/bin/zantor --simulate \
    --render main --output "$home/main.png" || fail "the installed zantor does not render"
[ -s "$home/main.png" ] || fail "no image rendered"
rm -rf "$home"
as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq zantor > /dev/null
for f in /usr/bin/zantor /usr/bin/zantorctl /usr/share/zantor /etc/xdg/autostart/zantor.desktop \
         /usr/lib/udev/rules.d/70-zantor.rules; do
    [ ! -e "$f" ] || fail "$f is left after removal"
done
echo "package check passed"
