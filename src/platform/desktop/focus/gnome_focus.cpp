#include "platform/desktop/focus/gnome_focus.h"

#include "platform/desktop/bus/focus_bus_service.h"
#include "platform/process/run_program.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace zantor {
namespace {

constexpr const char* kShellSchema = "org.gnome.shell";

std::string gsettingsGet(const char* key) {
    auto out = runProgram({"gsettings", "get", kShellSchema, key});
    return out ? *out : std::string();
}

// $XDG_DATA_HOME (~/.local/share), then each of $XDG_DATA_DIRS (/usr/local/share:/usr/share).
std::vector<std::string> dataFolders() {
    std::vector<std::string> folders;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home == '/')
        folders.emplace_back(home);
    else if (const char* user = std::getenv("HOME"); user && *user)
        folders.push_back(std::string(user) + "/.local/share");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string_view rest = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        if (const auto dir = rest.substr(0, colon); dir.starts_with('/'))
            folders.emplace_back(dir);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return folders;
}

bool extensionInstalled() {
    for (const std::string& folder : dataFolders()) {
        struct stat st;
        const std::string metadata =
            folder + "/gnome-shell/extensions/" + kGnomeExtensionUuid + "/metadata.json";
        if (::stat(metadata.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return true;
    }
    return false;
}

} // namespace

std::unique_ptr<FocusSource> openGnomeFocus() {
    return FocusBusService::open("org.gnome.Shell");
}

GnomeExtensionState gnomeExtensionState() {
    return gnomeExtensionState(gsettingsGet("enabled-extensions"),
                               gsettingsGet("disable-user-extensions"), extensionInstalled());
}

GnomeExtensionState gnomeExtensionState(const std::string& enabledList,
                                        const std::string& userExtensionsDisabled, bool installed) {
    GnomeExtensionState state;
    state.installed = installed;
    // gsettings prints a string list as "['a@b', 'c@d']", or "@as []" when empty.
    const std::string quoted = std::string("'") + kGnomeExtensionUuid + "'";
    const bool listed = enabledList.find(quoted) != std::string::npos;
    const bool allowed = userExtensionsDisabled.find("true") == std::string::npos;
    state.enabled = installed && listed && allowed;
    const std::string uuid = kGnomeExtensionUuid;
    if (!installed)
        state.advice = "the GNOME Shell extension " + uuid +
                       " is not installed: reinstall the package, which puts it in "
                       "share/gnome-shell/extensions";
    else if (!allowed)
        state.advice = "GNOME has user extensions turned off: turn them on in the Extensions "
                       "app, then run: gnome-extensions enable " +
                       uuid;
    else if (!listed)
        state.advice = "to follow the focused window, run once: gnome-extensions enable " + uuid +
                       " (on Wayland, log out and in again first if GNOME does not know it yet)";
    return state;
}

} // namespace zantor
