/*
 * Maps a path a Windows program uses under Wine to a host path. Host paths pass through unchanged.
 * For a drive path, backslashes are turned into slashes. Z: maps to the host root, C: to drive_c
 * of the prefix (or of ~/.wine), and any other letter to the target of that drive's link in
 * dosdevices.
 */
#include "platform/games/wine_path.h"

#include <filesystem>

namespace zantor {
namespace {

namespace fs = std::filesystem;

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

std::string hostPathOf(std::string_view path, const std::string& prefix, const std::string& home) {
    if (path.starts_with('/'))
        return std::string(path);
    // Needs a drive letter, a colon and a separator: "C:" alone or "game.exe" give an empty path.
    if (path.size() < 3 || path[1] != ':' || (path[2] != '\\' && path[2] != '/'))
        return {};
    const char drive = lower(path[0]);
    if (drive < 'a' || drive > 'z')
        return {};
    // The rest keeps its leading separator: "C:\Games\a.exe" gives "/Games/a.exe", then
    // <prefix>/drive_c/Games/a.exe.
    std::string rest(path.substr(2));
    for (char& c : rest)
        if (c == '\\')
            c = '/';
    if (drive == 'z')
        return rest;
    const std::string wine = prefix.empty() ? home + "/.wine" : prefix;
    if (drive == 'c')
        return wine + "/drive_c" + rest;
    // Another drive is a link in dosdevices, to an absolute folder or one of the prefix's.
    std::error_code error;
    const fs::path dosdevices = fs::path(wine) / "dosdevices";
    const fs::path target = fs::read_symlink(dosdevices / (std::string(1, drive) + ":"), error);
    if (error || target.empty())
        return {};
    // A relative link is resolved from dosdevices, so "../drive_c" becomes <prefix>/drive_c;
    // trailing slashes are cut so rest joins with a single slash.
    std::string base = (target.is_absolute() ? target : dosdevices / target).lexically_normal();
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + rest;
}

} // namespace zantor
