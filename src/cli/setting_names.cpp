/*
 * Helpers that compare and format the command-line words. sameName matches names ignoring case and
 * treating '-' and '_' as spaces. oneWord writes a name's spaces as hyphens so it can be passed
 * back. The last two give a step's resolution and a colour's "#RRGGBB".
 */
#include "cli/setting_names.h"

#include "protocol/command_set.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace zantor::cli {
namespace {

char folded(char c) {
    return c == '-' || c == '_' ? ' ' : char(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i]))
            return false;
    return true;
}

std::string oneWord(std::string_view name) {
    std::string word(name);
    std::replace(word.begin(), word.end(), ' ', '-');
    return word;
}

// A step outside the table gives 0, so a bad step from a file prints without indexing past the
// table.
int resolutionOfStep(int step) {
    return step >= 0 && step < int(protocol::DPI_STEP_CODES.size())
               ? protocol::DPI_STEP_CODES[std::size_t(step)].resolution
               : 0;
}

std::string screenColourText(ScreenColour colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(colour.rgb()));
    return text;
}

} // namespace zantor::cli
