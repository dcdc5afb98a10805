#!/usr/bin/env bash
# Builds the two Debian packages from a build folder, however it was configured, checks them
# with lintian, upgrades the single package of 0.1.0 to them with apt, installs them (zantorctl
# alone first, then the window), runs the installed programs, removes and purges them:
#   scripts/check_package.sh [BUILD_DIR]     (as root or with sudo; the default is build/)
# The upgrade starts from ZANTOR_OLD_PACKAGE, the real zantor_0.1.0 package
# (scripts/build_old_package.sh builds it, as long as a build of the programs), or else from a
# stand-in made here in a second: a package zantor 0.1.0 holding every file of the two new ones,
# as 0.1.0 held them, zantorctl, its udev rule and the user unit among them, the unit wanted by
# graphical-session.target as 0.1.0's was. The unit is enabled for every user before the upgrade:
# the upgrade moves its link to the target the unit names now.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
fail() { echo "FAIL: $*" >&2; exit 1; }
apt_get() { as_root env DEBIAN_FRONTEND=noninteractive apt-get -y -qq "$@" > /dev/null; }
installed() { dpkg-query -W -f='${Status} ${Version}' "$1" 2>/dev/null || true; }
owner() { dpkg-query -S "$1" 2>/dev/null | cut -d: -f1 || true; }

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
version=$(dpkg-deb -f "$cli" Version)
for deb in "$cli" "$window"; do
    echo "== $(basename "$deb")"
    dpkg-deb -f "$deb" Package Version Depends Recommends Homepage
    # Informational tags too: the hardening ones are among them.
    lintian -I --tag-display-limit 0 "$deb" 2>&1 | grep -v 'root privileges' | tee "$out/lintian.txt" || true
    ! grep -q '^E:' "$out/lintian.txt" || fail "lintian reports errors"
    ! grep -q 'hardening-' "$out/lintian.txt" || fail "lintian reports missing hardening"
done

# The single package of 0.1.0, or its stand-in: the files of both packages in one, zantor 0.1.0,
# with the autostart entry its conffile.
old=${ZANTOR_OLD_PACKAGE:-}
if [ -z "$old" ]; then
    stage=$out/old
    mkdir -p "$stage/DEBIAN"
    dpkg-deb -x "$cli" "$stage" && dpkg-deb -x "$window" "$stage"
    # 0.1.0's unit: wanted by graphical-session.target, without the display unit of 0.2.0.
    rm -rf "$stage/usr/share/lintian" "$stage/usr/lib/systemd/user/zantor-listen-display.service"
    sed -i -e 's/^WantedBy=.*/WantedBy=graphical-session.target/' -e '/^Also=/d' \
        "$stage/usr/lib/systemd/user/zantor-listen.service"
    depends=$( (dpkg-deb -f "$cli" Depends; dpkg-deb -f "$window" Depends) | tr ',' '\n' |
        sed 's/^ *//' | grep -v '^zantorctl ' | sort -u | paste -sd, | sed 's/,/, /g')
    cat > "$stage/DEBIAN/control" <<CONTROL
Package: zantor
Version: 0.1.0
Architecture: $(dpkg-deb -f "$window" Architecture)
Maintainer: $(dpkg-deb -f "$window" Maintainer)
Depends: $depends
Section: x11
Priority: optional
Description: configuration program for the ZANTOR gaming mouse (0.1.0 stand-in)
 The single package of 0.1.0, made from the files of zantorctl and zantor.
CONTROL
    echo /etc/xdg/autostart/zantor.desktop > "$stage/DEBIAN/conffiles"
    old=$out/zantor_0.1.0_stand-in.deb
    dpkg-deb --root-owner-group -b "$stage" "$old" > /dev/null
fi

user_units=/etc/systemd/user
old_link=$user_units/graphical-session.target.wants/zantor-listen.service
new_target=$(dpkg-deb --fsys-tarfile "$cli" | tar -xO ./usr/lib/systemd/user/zantor-listen.service |
    sed -n 's/^WantedBy=//p')
[ -n "$new_target" ] || fail "the user unit of $version names no target"
echo "== upgrade from the single package of 0.1.0 ($(basename "$old")), the unit enabled for every user"
apt_get install "$old"
[ "$(owner /usr/bin/zantorctl)" = zantor ] || fail "the 0.1.0 package does not hold /usr/bin/zantorctl"
systemctl --global enable zantor-listen.service > /dev/null 2>&1
[ -L "$old_link" ] || fail "0.1.0's unit, enabled, has no link $old_link"
apt_get install "$cli" "$window" || fail "apt cannot upgrade zantor 0.1.0 to the two packages"
[ ! -e "$old_link" ] && [ ! -L "$old_link" ] || fail "the upgrade left $old_link"
[ "$(readlink "$user_units/$new_target.wants/zantor-listen.service")" = \
    /usr/lib/systemd/user/zantor-listen.service ] ||
    fail "the upgrade did not link the unit from $new_target.wants"
[ -L "$user_units/graphical-session.target.wants/zantor-listen-display.service" ] ||
    fail "the upgrade did not enable zantor-listen-display.service, which the unit names (Also=)"
systemctl --global disable zantor-listen.service > /dev/null 2>&1
rmdir --ignore-fail-on-non-empty "$user_units"/{default,graphical-session}.target.wants 2> /dev/null || true
for p in zantor zantorctl; do
    case $(installed "$p") in "install ok installed $version") ;;
        *) fail "after the upgrade $p is '$(installed "$p")'" ;; esac
done
[ "$(owner /usr/bin/zantorctl)" = zantorctl ] || fail "/usr/bin/zantorctl is not zantorctl's"
[ "$(owner /usr/lib/udev/rules.d/70-zantor.rules)" = zantorctl ] || fail "the udev rule is lost"
[ -f /usr/lib/systemd/user/zantor-listen.service ] || fail "the user unit is lost"
[ -z "$(dpkg --audit)" ] || fail "dpkg --audit after the upgrade: $(dpkg --audit)"
/usr/bin/zantorctl --version | grep -qx "zantorctl $version" || fail "the upgraded zantorctl does not run"
apt_get purge zantor zantorctl

echo "== zantorctl alone over 0.1.0: the old window goes, zantorctl stays whole"
apt_get install "$old"
apt_get install "$cli" || fail "apt cannot install zantorctl over zantor 0.1.0"
case $(installed zantor) in *" installed "*) fail "zantor 0.1.0 is left beside zantorctl" ;; esac
[ "$(owner /usr/bin/zantorctl)" = zantorctl ] && [ -f /usr/lib/udev/rules.d/70-zantor.rules ] ||
    fail "zantorctl lost its files when the old package went"
[ -z "$(dpkg --audit)" ] || fail "dpkg --audit: $(dpkg --audit)"
apt_get purge zantor zantorctl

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

echo "== remove: the autostart entry stays (a conffile) and starts nothing"
apt_get remove zantor
entry=/etc/xdg/autostart/zantor.desktop
[ -f "$entry" ] || fail "the removed window took its conffile with it"
tryexec=$(sed -n 's/^TryExec=//p' "$entry")
[ -n "$tryexec" ] || fail "$entry has no TryExec"
! command -v "$tryexec" > /dev/null || fail "TryExec=$tryexec is still there after the removal"

echo "== purge"
apt_get purge zantor zantorctl
for f in /usr/bin/zantor /usr/bin/zantorctl /usr/share/zantor /etc/xdg/autostart/zantor.desktop \
         /usr/lib/udev/rules.d/70-zantor.rules /usr/lib/systemd/user/zantor-listen.service; do
    [ ! -e "$f" ] || fail "$f is left after removal"
done
echo "package check passed"
