# The program's hot spots by the names it gives them (src/config/<page>_hot_spots.h) and where
# the English layout of $home puts them, for the tests that click the real window. Sourced.
hot_spot_names=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../src/config" && pwd)

# spot PAGE NAME [I]: the layout entry of hot spot NAME of page main, advanced or colour; of a
# range, its I-th (0 unless given).
spot() {
    local header=$hot_spot_names/$1_hot_spots.h line
    line=$(grep -E "constexpr (int|SpotRange) $2( = |\{)" "$header") || {
        echo "no hot spot $2 in $header" >&2
        return 1
    }
    if [[ $line =~ \ =\ ([0-9]+)\; ]]; then
        echo "${BASH_REMATCH[1]}"
    elif [[ $line =~ \{([0-9]+),\ *([0-9]+)\} ]] && [ "${3:-0}" -lt "${BASH_REMATCH[2]}" ]; then
        echo $((BASH_REMATCH[1] + ${3:-0}))
    else
        echo "hot spot $2 of $header has no entry ${3:-0}" >&2
        return 1
    fi
}

# spot_rect PAGE NAME [I]: its x, y, width and height in the window.
spot_rect() {
    local entry file x y w h
    entry=$(spot "$@") || return 1
    case $1 in
    main) file=skin_main_en.ini ;;
    advanced) file=skin_advance_en.ini ;;
    colour) file=skin_color_en.ini ;;
    esac
    # The first section of the file, BUTTONPOS, holds the hot spots.
    IFS=, read -r _ x y w h _ < <(grep -m 1 "^$entry=" "$home/skins/INI_EN/$file" | cut -d= -f2)
    [ -n "$h" ] || {
        echo "no entry $entry in $file" >&2
        return 1
    }
    echo "$x $y $w $h"
}

# spot_centre PAGE NAME [I]: its centre in the window.
spot_centre() {
    local x y w h
    read -r x y w h < <(spot_rect "$@") && echo "$((x + w / 2)) $((y + h / 2))"
}

# empty_skin: a point of the bottom bar no hot spot covers, between the web site's button and
# Hide to tray, in the window.
empty_skin() {
    local sx sy sw sh tx
    read -r sx sy sw sh < <(spot_rect main kWebSite) &&
        read -r tx _ < <(spot_rect main kSendToTray) &&
        echo "$(((sx + sw + tx) / 2)) $((sy + sh / 2))"
}
