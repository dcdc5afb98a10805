/*
 * Resolves the XDG base folders from the environment. An absolute XDG variable wins; otherwise a
 * fallback under HOME or the standard system list is used. Relative and empty entries are dropped.
 */
#include "platform/xdg_folders.h"

#include "platform/text.h"

#include <cstdlib>
#include <string_view>

namespace zantor {

std::string userConfigHome() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    // An unset or empty HOME gives "/.config".
    return std::string(home ? home : "") + "/.config";
}

std::vector<std::string> dataFolders() {
    std::vector<std::string> folders;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home == '/')
        folders.emplace_back(home);
    else if (const char* user = std::getenv("HOME"); user && *user)
        folders.push_back(std::string(user) + "/.local/share");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // An empty XDG_DATA_DIRS counts as unset.
    std::string_view rest = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    while (!rest.empty())
        if (const std::string_view dir = nextListEntry(rest, ':'); dir.starts_with('/'))
            folders.emplace_back(dir);
    return folders;
}

} // namespace zantor
