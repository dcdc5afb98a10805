#pragma once

#include "platform/games/library_reading.h"

#include <cstddef>

namespace zantor {

inline constexpr std::size_t kMaxLutrisConfigBytes = 1024 * 1024;

// Lutris's installed games: the games table of pga.db (native ~/.local/share/lutris, the older
// ~/.config/lutris, and Flatpak's ~/.var/app/net.lutris.Lutris), each with its folder, and for
// a Wine game its prefix and .exe from games/<configpath>.yml. Games marked uninstalled are
// left out.
void readLutrisGames(LibraryReading& reading);

} // namespace zantor
