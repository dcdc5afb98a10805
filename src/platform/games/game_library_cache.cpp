/*
 * Keeps one reading of the game library and reads again only when a stamped path differs.
 */
#include "platform/games/game_library_cache.h"

#include "platform/games/game_source.h"

#include <algorithm>
#include <cstdlib>

namespace zantor {

bool GameLibraryCache::refresh() {
    // After the first reading, a single differing stamp causes a full reread.
    if (read_ && std::all_of(stamps_.begin(), stamps_.end(),
                             [](const PathStamp& stamp) { return stampOf(stamp.path) == stamp; }))
        return false;
    read_ = true;
    // With no home, no stamps are kept, and all_of over an empty list holds, so later calls never
    // read again.
    if (home_.empty()) {
        library_ = {};
        return true;
    }
    LibraryReading reading = readGameLibrary(home_);
    library_ = std::move(reading.library());
    stamps_ = std::move(reading.stamps());
    return true;
}

std::string userHome() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) : std::string();
}

GameLibrary readUserGameLibrary() {
    const std::string home = userHome();
    return home.empty() ? GameLibrary{} : std::move(readGameLibrary(home).library());
}

} // namespace zantor
