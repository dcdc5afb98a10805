#!/usr/bin/env bash
# Installs the build into fresh prefixes as a user would and checks what lands where:
#   install_test.sh BUILD_DIR
# - every installed file is inside the prefix, and the desktop file and metainfo validate;
# - a per-user install into ~/.local of the build configured for /usr (as the README has it),
#   run twice with the user's changes in between, stays in the prefix, keeps the user's files,
#   and the installed programs read the skin from the prefix;
# - a data folder behind the user's own link is made private; another user's is refused;
# - cpack makes both Debian packages from the build as configured: everything in /usr but the
#   autostart entry, a conffile in /etc; zantorctl without Qt, the window depending on it.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
reconfigure() { cmake -S "$here" -B "$build" -DCMAKE_INSTALL_PREFIX="$1" > /dev/null; }
cleanup() {
    [ "$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")" = "$configured" ] ||
        reconfigure "$configured"
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
inside() { # every file of the last install is below $1
    while read -r file; do
        case $file in "$1"/*) ;; *) fail "installed outside the prefix $1: $file" ;; esac
    done < "$build/install_manifest.txt"
}

echo "== install into a fresh prefix"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > "$work/install.log"
inside "$prefix"
for f in bin/zantor bin/zantorctl lib/udev/rules.d/70-zantor.rules \
         share/applications/zantor.desktop share/metainfo/io.github.zantor.Zantor.metainfo.xml \
         share/icons/hicolor/scalable/apps/zantor.svg share/icons/hicolor/48x48/apps/zantor.png \
         etc/xdg/autostart/zantor.desktop lib/systemd/user/zantor-listen.service \
         lib/systemd/user/zantor-listen-display.service \
         share/doc/zantor/copyright share/zantor/constMacro.dat share/zantor/skins/main_mask.jpg \
         share/man/man1/zantor.1.gz share/man/man1/zantorctl.1.gz \
         share/bash-completion/completions/zantorctl share/zsh/site-functions/_zantorctl; do
    [ -f "$prefix/$f" ] || fail "missing $f"
done
grep -q "^source \"$prefix/share/bash-completion/completions/zantorctl\"$" \
    "$prefix/share/zsh/site-functions/_zantorctl" || fail "zsh's completion misses the bash one"
# A removed window leaves the autostart entry (a conffile); TryExec keeps a login from starting
# the missing program.
for entry in share/applications/zantor.desktop etc/xdg/autostart/zantor.desktop; do
    grep -qx 'TryExec=zantor' "$prefix/$entry" || fail "$entry has no TryExec=zantor"
done
# A start from the menu passes an activation token only with StartupNotify=true (a minimised window
# comes back with it); the hidden autostart maps no window that would end a busy cursor.
grep -qx 'StartupNotify=true' "$prefix/share/applications/zantor.desktop" ||
    fail "the desktop entry lacks StartupNotify=true"
grep -qx 'StartupNotify=false' "$prefix/etc/xdg/autostart/zantor.desktop" ||
    fail "the autostart entry lacks StartupNotify=false"
# Every login reaches default.target; only some session managers start graphical-session.target.
grep -qx 'WantedBy=default.target' "$prefix/lib/systemd/user/zantor-listen.service" ||
    fail "the user unit is not wanted by default.target"
if command -v systemd-analyze > /dev/null; then
    # systemd's own reading of the units: keys, targets, and programs it can run.
    mkdir -m 700 "$work/run"
    XDG_RUNTIME_DIR=$work/run systemd-analyze --user verify --man=no \
        "$prefix/lib/systemd/user/zantor-listen.service" \
        "$prefix/lib/systemd/user/zantor-listen-display.service" ||
        fail "systemd-analyze finds faults in the user units"
fi
grep -q "^ExecStart=$prefix/bin/zantorctl listen$" "$prefix/lib/systemd/user/zantor-listen.service" ||
    fail "the user unit does not start the installed zantorctl"
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$prefix/share/applications/zantor.desktop" \
        "$prefix/etc/xdg/autostart/zantor.desktop" || fail "desktop files do not validate"
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/io.github.zantor.Zantor.metainfo.xml" ||
        fail "the metainfo does not validate"
fi

first=$work/first-user
mkdir -p "$first"
env -u XDG_DATA_HOME HOME="$first" "$prefix/bin/zantorctl" show > /dev/null
# Every command but the reading ones comes from the module installed with it.
"$prefix/bin/zantorctl" decode 06F50100000000 > /dev/null ||
    fail "the installed zantorctl cannot load its commands"
seeded=$(cd "$first/.local/share/zantor" && find . -type f | sort | tr '\n' ' ')
[ "$seeded" = "./Macro_CN.dat ./Macro_EN.dat ./skins/config/config.ini " ] ||
    fail "a first start copied more than the user's files: $seeded"

# A data folder kept among the user's dotfiles (a link) is made private and used; once it is
# another user's, both programs refuse it and say whose it is.
dotted=$work/dotted-user
dotfiles=$work/dotfiles/zantor
mkdir -p "$dotted/.local/share" "$dotfiles" "$work/runtime"
chmod 755 "$dotfiles"
chmod 700 "$work/runtime"
ln -s "$dotfiles" "$dotted/.local/share/zantor"
as_dotted() { env -u XDG_DATA_HOME HOME="$dotted" XDG_RUNTIME_DIR="$work/runtime" "$@"; }
as_dotted "$prefix/bin/zantorctl" show > /dev/null || fail "zantorctl refused the user's own link"
[ "$(stat -c %a "$dotfiles" "$dotfiles/Macro_EN.dat" | tr '\n' ' ')" = "700 600 " ] ||
    fail "the folder behind the link is not private: $(stat -c '%a %n' "$dotfiles"/*)"
if [ "$(id -u)" = 0 ]; then
    chown -R 4242:4242 "$dotfiles"
    status=0
    as_dotted "$prefix/bin/zantorctl" show > /dev/null 2> "$work/refused.log" || status=$?
    [ "$status" = 1 ] || fail "zantorctl on another user's data folder: exit status $status"
    grep -q "^zantorctl: the data folder $dotfiles (where .*) belongs to another user (uid 4242)" \
        "$work/refused.log" || fail "zantorctl said: $(cat "$work/refused.log")"
    status=0
    as_dotted QT_QPA_PLATFORM=offscreen "$prefix/bin/zantor" --hidden 2> "$work/refused.log" ||
        status=$?
    [ "$status" = 1 ] || fail "zantor on another user's data folder: exit status $status"
    grep -q "^zantor: the data folder $dotfiles .* belongs to another user" "$work/refused.log" ||
        fail "zantor said: $(cat "$work/refused.log")"
else
    echo "skipped the data folder of another user: chown needs root"
fi

echo "== a per-user install of a build configured for /usr, twice"
reconfigure /usr
user=$work/home
mkdir -p "$user"
local_prefix=$user/.local
run() { env -u XDG_DATA_HOME HOME="$user" "$local_prefix/bin/zantorctl" "$@"; }
cmake --install "$build" --prefix "$local_prefix" > /dev/null
inside "$local_prefix"
[ -f "$local_prefix/etc/xdg/autostart/zantor.desktop" ] || fail "no autostart entry in the prefix"
grep -q "^ExecStart=$local_prefix/bin/zantorctl listen$" \
    "$local_prefix/lib/systemd/user/zantor-listen.service" || fail "the unit names another zantorctl"
data=$user/.local/share/zantor
run show > /dev/null
[ -f "$data/skins/config/config.ini" ] || fail "the user's config.ini was not seeded"
run --simulate apply 3 > /dev/null || fail "zantorctl apply 3 failed"
grep -qi '^CurConfig=3' "$data/skins/config/config.ini" || fail "apply did not save"
printf '[Macros]\nmacroNum=0\n' > "$data/Macro_EN.dat" # the user's own library
cp "$data/Macro_EN.dat" "$work/macros-before"
cp "$data/skins/config/config.ini" "$work/config-before"
cmake --install "$build" --prefix "$local_prefix" > /dev/null
inside "$local_prefix"
cmp -s "$data/skins/config/config.ini" "$work/config-before" || fail "a reinstall changed config.ini"
cmp -s "$data/Macro_EN.dat" "$work/macros-before" || fail "a reinstall changed Macro_EN.dat"
run show > /dev/null
grep -qi '^CurConfig=3' "$data/skins/config/config.ini" || fail "the user's configuration was lost"
reconfigure "$configured"

echo "== the Debian packages of the build as configured (prefix $configured)"
if ! command -v dpkg-shlibdeps > /dev/null; then
    echo "skipped: no dpkg-shlibdeps (package dpkg-dev)"
    echo "install test passed"
    exit 0
fi
(cd "$build" && cpack -G DEB -B "$work/deb" > "$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack failed"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
cli=$(ls "$work"/deb/zantorctl_*.deb) && window=$(ls "$work"/deb/zantor_*.deb) ||
    fail "expected zantorctl_*.deb and zantor_*.deb: $(ls "$work/deb")"
field() { dpkg-deb -f "$1" "$2"; }
contents() { dpkg-deb -c "$1" | awk '{print $6}' | grep -v '/$'; }
for deb in "$cli" "$window"; do
    other=$(contents "$deb" | grep -v '^\./usr/' | grep -v '^\./etc/xdg/autostart/zantor\.desktop$' || true)
    [ -z "$other" ] || fail "$(basename "$deb") installs outside /usr: $other"
    [ "$(field "$deb" Homepage)" = "https://github.com/zantor/zantor" ] || fail "$(basename "$deb") has no Homepage"
done
contents "$window" | grep -qx './etc/xdg/autostart/zantor.desktop' || fail "no autostart entry in /etc/xdg/autostart"
[ "$(dpkg-deb --ctrl-tarfile "$window" | tar -xO ./conffiles)" = /etc/xdg/autostart/zantor.desktop ] ||
    fail "the autostart entry is not a conffile"
for f in ./usr/bin/zantor ./usr/share/applications/zantor.desktop ./usr/share/man/man1/zantor.1.gz \
         ./usr/share/zantor/skins/main_mask.jpg ./usr/share/doc/zantor/copyright; do
    contents "$window" | grep -qx "$f" || fail "zantor misses $f"
done
for f in ./usr/bin/zantorctl ./usr/lib/udev/rules.d/70-zantor.rules \
         ./usr/lib/systemd/user/zantor-listen.service ./usr/lib/systemd/user/zantor-listen-display.service \
         ./usr/share/man/man1/zantorctl.1.gz \
         ./usr/share/bash-completion/completions/zantorctl ./usr/share/zsh/vendor-completions/_zantorctl \
         ./usr/share/zantor/constMacro.dat ./usr/share/zantor/defaults/skins/config/config.ini \
         ./usr/share/doc/zantorctl/copyright; do
    contents "$cli" | grep -qx "$f" || fail "zantorctl misses $f"
done
contents "$cli" | grep -qx '\./usr/libexec/zantor/zantorctl-commands\.so' ||
    fail "zantorctl misses the module of its commands"
! contents "$cli" | grep -E '\.jpg$|/bin/zantor$' || fail "zantorctl carries the window's files"
dpkg-deb --fsys-tarfile "$cli" | tar -xO ./usr/lib/systemd/user/zantor-listen.service |
    grep -qx 'ExecStart=/usr/bin/zantorctl listen' || fail "the unit does not start /usr/bin/zantorctl"
case $(field "$cli" Depends) in *libqt6*|*fonts-*) fail "zantorctl depends on Qt or fonts: $(field "$cli" Depends)" ;; esac
case $(field "$cli" Depends) in *libudev1*) ;; *) fail "zantorctl lacks its library dependencies: $(field "$cli" Depends)" ;; esac
case $(field "$cli" Depends) in *libsqlite3-0*) ;; *) fail "zantorctl lacks SQLite: $(field "$cli" Depends)" ;; esac
case $(field "$window" Depends) in *"zantorctl (= $version)"*) ;; *) fail "zantor does not depend on zantorctl $version" ;; esac
# zantorctl takes over files of the single package of 0.1.0: /usr/bin/zantorctl, the udev rule.
for relation in Replaces Breaks; do
    [ "$(field "$cli" "$relation")" = "zantor (<< 0.2.0)" ] ||
        fail "zantorctl's $relation is '$(field "$cli" "$relation")', not 'zantor (<< 0.2.0)'"
done
case $(field "$window" Depends) in *fonts-noto-cjk*) fail "fonts-noto-cjk is a Depends" ;; esac
case $(field "$window" Recommends) in *fonts-noto-cjk*) ;; *) fail "fonts-noto-cjk is not recommended" ;; esac
echo "install test passed"
