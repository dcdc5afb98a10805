#pragma once

#include "platform/games/library_reading.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

// Larger files are no Steam file; they are refused unread.
inline constexpr std::size_t kMaxSteamManifestBytes = 1024 * 1024;
inline constexpr std::size_t kMaxLibraryFoldersBytes = 4 * 1024 * 1024;
// A library folder with more entries than this is not read past it.
inline constexpr std::size_t kMaxSteamAppsEntries = 20'000;

// Digits, and not all zeros (what Steam puts where there is no game).
bool isSteamAppId(std::string_view text);

// Where Steam keeps its files under the home folder: the native installation (both of the
// names it is reached by) and the Flatpak one.
std::vector<std::string> steamRoots(const std::string& home);

// The installed games: the app manifests (steamapps/appmanifest_*.acf) of every library folder
// of every root: the root itself and those its steamapps/libraryfolders.vdf lists, each game
// with its folder (steamapps/common/<installdir>). A folder or file reached twice (a root linked
// to another) is read once. Tools Steam installs for its own use (Proton, its runtimes) are no
// game and are left out.
void readSteamGames(LibraryReading& reading);

} // namespace zantor
