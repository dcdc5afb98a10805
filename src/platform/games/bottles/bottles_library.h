#pragma once

#include "platform/games/library_reading.h"

#include <cstddef>

namespace zantor {

inline constexpr std::size_t kMaxBottleFileBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxBottles = 1000;

// The programs of every bottle of Bottles, native (~/.local/share/bottles/bottles) and Flatpak
// (~/.var/app/com.usebottles.bottles/data/bottles/bottles): the External_Programs of each
// bottle.yml, each with the bottle as its prefix. Programs the user removed from the list are
// left out. A program's id is "<bottle>/<program>".
void readBottlesPrograms(LibraryReading& reading);

} // namespace zantor
