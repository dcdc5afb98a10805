# bash completion for zantorctl                                       -*- shell-script -*-

_zantorctl_commands="show get profiles set macros macro apply export import reset history restore undo listen auto notifications devices decode press inject doctor help"
_zantorctl_settings="button dpi dpi-on dpi-active dpi-colour lighting lighting-speed cycle-colours pointer-speed scroll-lines polling-rate fire-interval wheel"
_zantorctl_buttons="left right middle forward back dpi K0 K1 K2 K3 K4 K5"
_zantorctl_functions=$'Left Click\nRight Click\nMiddle Click\nBack\nForward\nDPI Cycle\nRapid Fire\nDouble Click\nScroll Up\nScroll Down\nDPI Up\nDPI Down\nDisable Button\nWeb Home\nMedia Player\nE-mail\nVolume Up\nVolume Down\nPrevious Track\nNext Track\nMute\nPlay/Pause\nCalculator\nCopy\nPaste\nCut\nUndo\nRedo\nSelect All\nSave\nSwitch Window\nOpen Calculator\nOpen Terminal'
_zantorctl_lighting="Breathing Color-cycle Steady Off"
_zantorctl_colours="all Yellow Blue Pink Green Red Cyan White"
_zantorctl_resolutions="200 400 600 800 1000 1200 1600 2000 2400 3200 4000 4800"

# Offers the lines of $1 that start with the word being completed, quoted for the shell.
_zantorctl_lines() {
    local IFS=$'\n' line
    for line in $(compgen -W "$1" -- "$cur"); do
        COMPREPLY+=("$(printf '%q' "$line")")
    done
}

# What zantorctl itself lists (macro names, rules, mice), for the --home and --simulate of the
# line being completed.
_zantorctl_ask() {
    local home=() i
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == --home ]] && home+=(--home "${words[i+1]}")
        [[ ${words[i]} == --simulate ]] && home+=(--simulate)
    done
    "${words[0]}" "${home[@]}" "$@" 2>/dev/null
}

_zantorctl() {
    local cur prev words cword
    if declare -f _init_completion >/dev/null 2>&1; then
        _init_completion || return
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD-1]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    fi
    COMPREPLY=()

    # The command is the first word after the global options.
    local i command="" at=0
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
        --home | --device) ((i++)) ;;
        -*) ;;
        *) command=${words[i]}; at=$i; break ;;
        esac
    done

    if [[ $prev == --home ]]; then
        COMPREPLY=($(compgen -d -- "$cur"))
        return
    fi
    # What --device takes: each mouse's line in `devices` is its path, its serial and its nodes.
    if [[ $prev == --device ]]; then
        _zantorctl_lines "$(_zantorctl_ask devices |
            awk '/^[^ ]/ { print $1; if ($2 == "serial") print $3; for (i = 4; i <= NF; i++) print $i }')"
        return
    fi
    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--home --device --simulate --real-desktop --trace --help --version" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$_zantorctl_commands" -- "$cur"))
        fi
        return
    fi

    case $command in
    help)
        COMPREPLY=($(compgen -W "$_zantorctl_commands" -- "$cur")) ;;
    get)
        # get [--config N] SETTING [BUTTON|LEVEL]
        local j=$((at + 1)) given=()
        while ((j < cword)); do
            case ${words[j]} in
            --config) ((j += 2)); continue ;;
            esac
            given+=("${words[j]}")
            ((j++))
        done
        if [[ $prev == --config ]]; then
            COMPREPLY=($(compgen -W "1 2 3 4 5 6" -- "$cur"))
        elif ((${#given[@]} == 0)); then
            COMPREPLY=($(compgen -W "$_zantorctl_settings --config" -- "$cur"))
        elif ((${#given[@]} == 1)); then
            case ${given[0]} in
            button) COMPREPLY=($(compgen -W "$_zantorctl_buttons" -- "$cur")) ;;
            dpi | dpi-on | dpi-colour) COMPREPLY=($(compgen -W "1 2 3 4 5 6" -- "$cur")) ;;
            esac
        fi ;;
    show | profiles | devices | macros | apply | export | import | reset | history | listen | decode | press | inject | doctor)
        case $prev in
        --file | export | import) COMPREPLY=($(compgen -f -- "$cur")) ;;
        *)
            local options="--help --json"
            case $command in
            show) options+=" --raw" ;;
            devices) options+=" --all" ;;
            macros) options+=" --builtin --file --names" ;;
            press) options="--help --hold" ;;
            apply | export | import | reset | listen | decode | inject) options="--help" ;;
            esac
            COMPREPLY=($(compgen -W "$options" -- "$cur")) ;;
        esac ;;
    auto)
        if ((cword == at + 1)); then
            COMPREPLY=($(compgen -W "add remove list games default" -- "$cur"))
        elif [[ ${words[at+1]} == add ]] && ((cword == at + 2)); then
            _zantorctl_lines "$(_zantorctl_ask auto games --names)"
        elif [[ ${words[at+1]} == list ]]; then
            COMPREPLY=($(compgen -W "--json --names --help" -- "$cur"))
        elif [[ ${words[at+1]} == remove ]] && ((cword == at + 2)); then
            _zantorctl_lines "$(_zantorctl_ask auto list --names)"
        elif [[ ${words[at+1]} == default ]] && ((cword == at + 2)); then
            COMPREPLY=($(compgen -W "1 2 3 4 5 previous" -- "$cur"))
        fi ;;
    notifications)
        ((cword == at + 1)) && COMPREPLY=($(compgen -W "on off" -- "$cur")) ;;
    restore)
        # The numbers of the kept versions, from the home folder the line names.
        if ((cword == at + 1)); then
            local home=() k
            for ((k = 1; k < at; k++)); do
                [[ ${words[k]} == --home ]] && home=(--home "${words[k+1]}")
            done
            COMPREPLY=($(compgen -W "$(zantorctl "${home[@]}" history 2> /dev/null | awk '$1 ~ /^[0-9]+$/ {print $1}')" -- "$cur"))
        fi ;;
    macro)
        if ((cword == at + 1)); then
            COMPREPLY=($(compgen -W "new delete rename mode import export" -- "$cur"))
        elif [[ ${words[at+1]} == import || ${words[at+1]} == export ]]; then
            COMPREPLY=($(compgen -f -- "$cur"))
        elif [[ ${words[at+1]} =~ ^(delete|rename|mode)$ ]] && ((cword == at + 2)); then
            _zantorctl_lines "$(_zantorctl_ask macros --names)"
        elif [[ ${words[at+1]} == mode ]] && ((cword == at + 3)); then
            COMPREPLY=($(compgen -W "once held" -- "$cur"))
        fi ;;
    set)
        # Walk the settings given so far to know what the word being completed is.
        local j=$((at + 1)) setting="" index=0
        while ((j < cword)); do
            case ${words[j]} in
            --config) ((j += 2)); continue ;;
            esac
            if [[ -z $setting ]]; then
                setting=${words[j]}; index=0
            else
                ((index++))
            fi
            local count=1
            case $setting in button | dpi | dpi-on | dpi-colour) count=2 ;; esac
            ((index >= count)) && setting=""
            ((j++))
        done
        if [[ $prev == --config ]]; then
            COMPREPLY=($(compgen -W "1 2 3 4 5" -- "$cur"))
            return
        fi
        case $setting:$index in
        :*) COMPREPLY=($(compgen -W "$_zantorctl_settings --config" -- "$cur")) ;;
        button:0) COMPREPLY=($(compgen -W "$_zantorctl_buttons" -- "$cur")) ;;
        button:1)
            # The menus' functions, then the macros of the interface language and the built-in ones.
            _zantorctl_lines "$_zantorctl_functions"$'\n'"$(_zantorctl_ask macros --names)"$'\n'"$(_zantorctl_ask macros --builtin --names)" ;;
        dpi:0 | dpi-on:0 | dpi-active:0 | dpi-colour:0) COMPREPLY=($(compgen -W "1 2 3 4 5 6" -- "$cur")) ;;
        dpi:1) COMPREPLY=($(compgen -W "$_zantorctl_resolutions" -- "$cur")) ;;
        dpi-on:1) COMPREPLY=($(compgen -W "on off" -- "$cur")) ;;
        lighting:0) COMPREPLY=($(compgen -W "$_zantorctl_lighting" -- "$cur")) ;;
        lighting-speed:0) COMPREPLY=($(compgen -W "1 2 3 4 5 6" -- "$cur")) ;;
        cycle-colours:0) COMPREPLY=($(compgen -W "$_zantorctl_colours" -- "$cur")) ;;
        pointer-speed:0 | scroll-lines:0) COMPREPLY=($(compgen -W "1 2 3 4 5 6 7 8 9 10" -- "$cur")) ;;
        polling-rate:0) COMPREPLY=($(compgen -W "125 250 500 1000" -- "$cur")) ;;
        wheel:0) COMPREPLY=($(compgen -W "standard alternate" -- "$cur")) ;;
        esac ;;
    esac
}

complete -F _zantorctl zantorctl
