#!/usr/bin/env bash
# The manual pages render without a warning, and the bash completion loads and offers what
# zantorctl takes:   shell_docs_test.sh SOURCE_DIR ZANTORCTL
set -euo pipefail
source_dir=$1
zantorctl=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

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
    commands=$("$zantorctl" --help | sed -n '/^Subcommands:/,/^$/p' | awk 'NF && !/:$/ {print $1}')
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
same "$(complete_words zantorctl "")" "$("$zantorctl" --help | sed -n '/^Subcommands:/,/^$/p' | awk 'NF && !/:$/ {print $1}')"
same "$(complete_words zantorctl --home /tmp set "" | grep -v -- --config)" \
     "$("$zantorctl" set --help | sed -n '/^Settings and their values:/,/^[A-Z]/p' | awk '/^  / {print $1}')"
same "$(complete_words zantorctl set button back "Volume ")" $'Volume\\ Up\nVolume\\ Down'
same "$(complete_words zantorctl set --config 2 dpi 2 "16")" "1600"
same "$(complete_words zantorctl set wheel standard lighting "")" $'Breathing\nColor-cycle\nSteady\nOff'
same "$(complete_words zantorctl macro "")" $'new\ndelete\nrename\nmode\nimport\nexport'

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
    trap 'rm -rf "$work"' EXIT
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
