#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

// Larger files are no Steam file; they are refused unread.
inline constexpr std::size_t kMaxSteamManifestBytes = 1024 * 1024;
inline constexpr std::size_t kMaxLibraryFoldersBytes = 4 * 1024 * 1024;

// Digits, and not all zeros (what Steam puts where there is no game).
bool isSteamAppId(std::string_view text);

// A game installed by Steam, as the user's library shows it.
struct SteamGame {
    std::string appId; // digits
    std::string name;
    bool operator==(const SteamGame&) const = default;
};

struct SteamLibrary {
    std::vector<SteamGame> games; // by name, each app id once
    // The files refused and why; the games of the others are all there.
    std::vector<std::string> problems;

    // The game of that name, in any case; nullptr when none is installed.
    const SteamGame* byName(std::string_view name) const;
    const SteamGame* byAppId(std::string_view appId) const;
};

// Where Steam keeps its files under the home folder: the native installation (both of the
// names it is reached by) and the Flatpak one.
std::vector<std::string> steamRoots(const std::string& home);

// The installed games: the app manifests (steamapps/appmanifest_*.acf) of every library folder
// of every root: the root itself and those its steamapps/libraryfolders.vdf lists. A folder
// reached twice (a root linked to another) is read once. Tools Steam installs for its own use
// (Proton, its runtimes) are no game and are left out.
SteamLibrary readSteamLibrary(const std::vector<std::string>& roots);
// The library of the user whose home folder $HOME names; empty without $HOME.
SteamLibrary readUserSteamLibrary();

} // namespace zantor
