/*
 * Reads the function-name table from a main layout file and picks the text shown for a function
 * code, user macro codes taking their names from a separate list.
 */
#include "skin/function_names.h"

#include "skin/skin_loader.h"
#include "skin/skin_value.h"

namespace zantor::skin {

FunctionNames readFunctionNames(const profile::ProfileStore::Snapshot& mainLayout) {
    FunctionNames names;
    // Keys are one-based, so key k lands at index k - 1, where functionDisplayName looks up code
    // k.
    for (std::size_t k = 1; k <= names.size(); ++k)
        names[k - 1] = ReadSkinValue(mainLayout, "FUN_STRING", static_cast<int>(k))[0];
    return names;
}

Result<FunctionNames> loadFunctionNames(profile::ProfileStore& store, const AppPaths& paths,
                                        int language) {
    auto file = openLayoutFile(store, paths, LayoutFile::Main, language);
    if (!file)
        return file.error();
    return readFunctionNames(*file);
}

std::string functionDisplayName(int code, const FunctionNames& names,
                                std::span<const std::string> userMacroNames) {
    // The macro range is tested first, so codes 41...52 never fall back to the name table.
    if (code >= kFirstUserMacroCode && code <= kLastUserMacroCode) {
        const auto macro = static_cast<std::size_t>(code - kFirstUserMacroCode);
        return macro < userMacroNames.size() ? userMacroNames[macro] : std::string();
    }
    if (code < 1 || code > static_cast<int>(names.size()))
        return {};
    return names[static_cast<std::size_t>(code - 1)];
}

} // namespace zantor::skin
