/*
 * Builds game keys and finds games in a GameLibrary by a linear scan that compares with
 * namesEqual, returning the first match or nullptr.
 */
#include "platform/games/installed_game.h"

#include "platform/text.h"

#include <algorithm>

namespace zantor {

std::string gameKey(const InstalledGame& game) {
    return game.source + ":" + game.id;
}

const InstalledGame* GameLibrary::byName(std::string_view name) const {
    const auto it = std::find_if(games.begin(), games.end(), [&](const InstalledGame& game) {
        return namesEqual(game.name, name);
    });
    return it == games.end() ? nullptr : &*it;
}

const InstalledGame* GameLibrary::byKey(std::string_view key) const {
    const auto it = std::find_if(games.begin(), games.end(), [&](const InstalledGame& game) {
        // The size test skips building gameKey for every game whose key length differs from the
        // one sought.
        return key.size() == game.source.size() + 1 + game.id.size() &&
               namesEqual(key, gameKey(game));
    });
    return it == games.end() ? nullptr : &*it;
}

} // namespace zantor
