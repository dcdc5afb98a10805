/*
 * Scans user macros 0…count-1, with the count capped at the array size, comparing UTF-8 names; an
 * empty skipped equals no index, so it passes over nothing.
 */
#include "macro/macro_tables.h"

#include <algorithm>

namespace zantor::macro {

std::optional<int> findUserMacroByName(const MacroTables& tables, std::string_view name,
                                       std::optional<int> skipped) {
    const int count = std::min<int>(tables.userMacroCount, int(MAX_USER_MACROS));
    for (int i = 0; i < count; ++i)
        if (i != skipped && tables.userMacros[std::size_t(i)].nameUtf8() == name)
            return i;
    return std::nullopt;
}

} // namespace zantor::macro
