#!/usr/bin/env bash
# The manual pages render without a warning, and the bash completion loads and offers what
# zantorctl takes:   shell_docs_test.sh SOURCE_DIR ZANTORCTL
set -euo pipefail
source_dir=$1
zantorctl=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

# The commands as the help lists them (rows start with two spaces; wrapped lines with more).
commands=$("$zantorctl" --help | sed -n '/^Subcommands:/,/^$/p' | awk '/^  [a-z]/ {print $1}')

if command -v man > /dev/null; then
    for page in zantor zantorctl; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$source_dir/docs/man/$page.1" 2>&1 > /dev/null)
        [ -z "$warnings" ] || fail "$page.1: $warnings"
        text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$source_dir/docs/man/$page.1" 2> /dev/null)
        for section in NAME "EXIT STATUS" ENVIRONMENT FILES; do
            grep -q "^$section$" <<< "$text" || fail "$page.1 renders no $section section"
        done
        grep -q "^       ZANTOR_DEBUG$" <<< "$text" || fail "$page.1 does not explain ZANTOR_DEBUG"
    done
    # Every command of the tool has its entry in the manual.
    manual=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$source_dir/docs/man/zantorctl.1" 2> /dev/null)
    for command in $commands; do
        grep -Eq "^       $command( |$)" <<< "$manual" || fail "zantorctl.1 lacks $command"
    done
else
    echo "man is missing: the manual pages are not checked"
fi

# shellcheck disable=SC1091
source "$source_dir/packaging/shell/zantorctl.bash"
complete -p zantorctl > /dev/null || fail "the completion registers nothing for zantorctl"
complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _zantorctl
    printf '%s\n' "${COMPREPLY[@]}"
}
same() { # what the completion offers, what the program lists
    [ "$(sort <<< "$1")" = "$(sort <<< "$2")" ] || fail "completion offers
$1
but zantorctl has
$2"
}
same "$(complete_words zantorctl "")" "$("$zantorctl" --help | sed -n '/^Subcommands:/,/^$/p' | awk '/^  [a-z]/ {print $1}')"
same "$(complete_words zantorctl --home /tmp set "" | grep -v -- --config)" \
     "$("$zantorctl" set --help | sed -n '/^Settings and their values:/,/^[A-Z]/p' | awk '/^  / {print $1}')"
same "$(complete_words zantorctl set button back "Volume ")" $'Volume\\ Up\nVolume\\ Down'
same "$(complete_words zantorctl set --config 2 dpi 2 "16")" "1600"
same "$(complete_words zantorctl set wheel standard lighting "")" $'Breathing\nColor-cycle\nSteady\nOff'
same "$(complete_words zantorctl macro "")" $'new\ndelete\nrename\nmode\nimport\nexport'
same "$(complete_words zantorctl get --config 2 dpi-c)" "dpi-colour"
same "$(complete_words zantorctl get button f)" "forward"

# Names only the home knows: the macros of the interface language and the rules.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp -r "$source_dir/resources/skins" "$source_dir"/resources/*.dat "$home/"
"$zantorctl" --home "$home" macro new "Slide Jump" LCONTROL:down:400 LCONTROL:up:15 > /dev/null
"$zantorctl" --home "$home" auto add supertuxkart 2 > /dev/null
PATH=$(dirname "$zantorctl"):$PATH
same "$(complete_words zantorctl --home "$home" macro rename "Sli")" 'Slide\ Jump'
same "$(complete_words zantorctl --home "$home" set button back "Slide")" 'Slide\ Jump'
same "$(complete_words zantorctl --home "$home" auto remove "super")" 'supertuxkart'
# What --device takes, as devices lists it.
same "$(complete_words zantorctl --simulate --device "")" \
     $'simulated:18F8:1086.0001\nSIMULATED\nsimulated'
# Installed Steam games by the names the library shows.
apps=$home/user/.local/share/Steam/steamapps
mkdir -p "$apps"
printf '"AppState"\n{\n\t"appid"\t"1145350"\n\t"name"\t"Hades II"\n}\n' \
    > "$apps/appmanifest_1145350.acf"
same "$(HOME=$home/user complete_words zantorctl --home "$home" auto add "Had")" \
    'Hades\ II'
builtin=$("$zantorctl" --home "$home" macros --builtin --names | head -n 1)
[ -n "$builtin" ] || fail "macros --builtin --names lists nothing"
offered=$(complete_words zantorctl --home "$home" set button back "")
grep -qxF "$(printf '%q' "$builtin")" <<< "$offered" ||
    fail "set button does not offer the built-in macro $builtin"

# Every command's help, and each of its subcommands', says the exit status once and fits 80
# columns.
for command in "" $commands; do
    subcommands=$("$zantorctl" $command --help | sed -n '/^Subcommands:/,/^$/p' | awk '/^  [a-z]/ {print $1}')
    for sub in "" $subcommands; do
        [ -z "$command" ] && [ -n "$sub" ] && continue
        help=$("$zantorctl" $command $sub --help)
        [ "$(grep -c '^Exit status' <<< "$help")" -eq 1 ] ||
            fail "'zantorctl $command $sub --help' does not say the exit status once"
        wide=$(awk 'length > 80' <<< "$help")
        [ -z "$wide" ] || fail "'zantorctl $command $sub --help' is wider than 80 columns: $wide"
    done
done

# restore offers the numbers that history lists for the home folder on the line.
kept=$(mktemp -d)
mkdir "$kept/history"
printf 'zantor history 1\nnumber=5\ntime=0\nfile=Macro_EN.dat\naction=x\nchanges=\nbytes=0\n\n' \
    > "$kept/history/entry-5"
zantorctl() { "$zantorctl_program" "$@"; }
zantorctl_program=$zantorctl
same "$(complete_words zantorctl --home "$kept" restore "")" "5"
unset -f zantorctl
rm -rf "$kept"

# zsh completes through the bash completion: type a word and Tab in an interactive zsh.
if command -v zsh > /dev/null; then
    work=$(mktemp -d)
    trap 'rm -rf "$work" "$home"' EXIT
    sed "s|@ZANTOR_BASH_COMPLETION@|$source_dir/packaging/shell/zantorctl.bash|" \
        "$source_dir/packaging/shell/_zantorctl.in" > "$work/_zantorctl"
    typed=$(ZDOTDIR=$work zsh -f -c '
        zmodload zsh/zpty
        zpty -b z "zsh -f -i"
        zpty -w z "fpath=($1 \$fpath); autoload -Uz compinit && compinit -u -D"
        zpty -w -n z $'"'"'zantorctl set wh\t'"'"'
        out=""
        for i in {1..50}; do
            zpty -r -t z line && out+=$line
            [[ $out == *"set wheel"* ]] && break
            sleep 0.1
        done
        zpty -d z
        print -r -- "$out"' zsh "$work" 2>&1 | tr -d '\r')
    [[ $typed == *"set wheel"* ]] || fail "zsh did not complete 'zantorctl set wh': $typed"
else
    echo "zsh is missing: its completion is not checked"
fi
echo "manual pages and completion: ok"
