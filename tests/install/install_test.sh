#!/usr/bin/env bash
# Installs the build into fresh prefixes as a user would and checks what lands where:
#   install_test.sh BUILD_DIR
# - every installed file is inside the prefix, and the desktop file and metainfo validate;
# - a per-user install into ~/.local, run twice with the user's changes in between, keeps the
#   user's files, and the installed programs read the skin from the prefix.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

echo "== install into a fresh prefix"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > "$work/install.log"
manifest=$build/install_manifest.txt
while read -r file; do
    case $file in "$prefix"/*) ;; *) fail "installed outside the prefix: $file" ;; esac
done < "$manifest"
for f in bin/zantor bin/zantorctl lib/udev/rules.d/70-zantor.rules \
         share/applications/zantor.desktop share/metainfo/io.github.zantor.Zantor.metainfo.xml \
         share/icons/hicolor/scalable/apps/zantor.svg share/icons/hicolor/48x48/apps/zantor.png \
         etc/xdg/autostart/zantor.desktop lib/systemd/user/zantor-listen.service \
         share/doc/zantor/copyright share/zantor/constMacro.dat share/zantor/skins/main_mask.jpg \
         share/man/man1/zantor.1.gz share/man/man1/zantorctl.1.gz \
         share/bash-completion/completions/zantorctl share/zsh/vendor-completions/_zantorctl; do
    [ -f "$prefix/$f" ] || fail "missing $f"
done
grep -q "^source \"$prefix/share/bash-completion/completions/zantorctl\"$" \
    "$prefix/share/zsh/vendor-completions/_zantorctl" || fail "zsh's completion misses the bash one"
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
seeded=$(cd "$first/.local/share/zantor" && find . -type f | sort | tr '\n' ' ')
[ "$seeded" = "./Macro_CN.dat ./Macro_EN.dat ./skins/config/config.ini " ] ||
    fail "a first start copied more than the user's files: $seeded"

echo "== a per-user install, twice"
user=$work/home
mkdir -p "$user"
local_prefix=$user/.local
run() { env -u XDG_DATA_HOME HOME="$user" "$local_prefix/bin/zantorctl" "$@"; }
cmake --install "$build" --prefix "$local_prefix" > /dev/null
data=$user/.local/share/zantor
run show > /dev/null
[ -f "$data/skins/config/config.ini" ] || fail "the user's config.ini was not seeded"
run --simulate apply 3 > /dev/null || fail "zantorctl apply 3 failed"
grep -qi '^CurConfig=3' "$data/skins/config/config.ini" || fail "apply did not save"
printf '[Macros]\nmacroNum=0\n' > "$data/Macro_EN.dat" # the user's own library
cp "$data/Macro_EN.dat" "$work/macros-before"
cp "$data/skins/config/config.ini" "$work/config-before"
cmake --install "$build" --prefix "$local_prefix" > /dev/null
cmp -s "$data/skins/config/config.ini" "$work/config-before" || fail "a reinstall changed config.ini"
cmp -s "$data/Macro_EN.dat" "$work/macros-before" || fail "a reinstall changed Macro_EN.dat"
run show > /dev/null
grep -qi '^CurConfig=3' "$data/skins/config/config.ini" || fail "the user's configuration was lost"
echo "install test passed"
