#pragma once

#include "platform/games/library_reading.h"

#include <cstddef>

namespace zantor {

inline constexpr std::size_t kMaxHeroicFileBytes = 16 * 1024 * 1024;

// Heroic's installed games, native (~/.config/heroic) and Flatpak
// (~/.var/app/com.heroicgameslauncher.hgl/config/heroic), one store each: Epic through
// legendary's installed.json (DLC left out), GOG through gog_store/installed.json (names from
// its library.json), Amazon through nile's installed.json (names from its library.json). A game
// whose name its store does not give is named after its folder. A Windows game's Wine prefix is
// read from GamesConfig/<app>.json.
void readEpicGames(LibraryReading& reading);
void readGogGames(LibraryReading& reading);
void readAmazonGames(LibraryReading& reading);

} // namespace zantor
