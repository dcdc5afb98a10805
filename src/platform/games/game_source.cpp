/*
 * Holds the fixed table of launcher sources and every lookup built on it. readGameLibrary runs
 * each source's reader, in table order, into one LibraryReading, then drops games whose key
 * repeats and sorts the rest by folded name. The other functions turn an environment entry, a
 * typed name or a window class into a "<key>:<id>" game key, checking the id with that source's
 * validId. gameNamedBy resolves a rule's program against a library that has already been read.
 */
#include "platform/games/game_source.h"

#include "platform/games/bottles/bottles_library.h"
#include "platform/games/heroic/heroic_library.h"
#include "platform/games/lutris/lutris_library.h"
#include "platform/games/steam/steam_library.h"
#include "platform/text.h"

#include <algorithm>
#include <set>

namespace zantor {
namespace {

// clang-format off
constexpr std::array<GameSource, 6> kGameSources = {{
    {"steam",   "Steam",           readSteamGames,     {"SteamAppId", "SteamGameId"}, "steam_app_", isSteamAppId},
    {"lutris",  "Lutris",          readLutrisGames,    {},                            {},           nullptr},
    {"epic",    "Heroic (Epic)",   readEpicGames,      {},                            {},           nullptr},
    {"gog",     "Heroic (GOG)",    readGogGames,       {},                            {},           nullptr},
    {"amazon",  "Heroic (Amazon)", readAmazonGames,    {},                            {},           nullptr},
    {"bottles", "Bottles",         readBottlesPrograms, {},                           {},           nullptr},
}};
// clang-format on

bool validIdOf(const GameSource& source, std::string_view id) {
    // A source with no validId accepts any id that is not empty, so "lutris:" names no game while
    // "lutris:abc" does.
    return source.validId ? source.validId(id) : !id.empty();
}

} // namespace

std::span<const GameSource> gameSources() {
    return kGameSources;
}

// This is a linear scan compared exactly, so callers pass folded text wherever the case may
// differ.
const GameSource* gameSourceOf(std::string_view key) {
    const auto it = std::find_if(kGameSources.begin(), kGameSources.end(),
                                 [&](const GameSource& source) { return source.key == key; });
    return it == kGameSources.end() ? nullptr : &*it;
}

LibraryReading readGameLibrary(const std::string& home) {
    LibraryReading reading(home);
    for (const GameSource& source : kGameSources)
        source.read(reading);
    GameLibrary& library = reading.library();
    // Each game once, the first found kept; listed by name.
    std::set<std::string> seen;
    // Readers run in table order and erase_if keeps the first game whose key inserts, so a game
    // found twice keeps the entry of the earlier reader or root.
    std::erase_if(library.games,
                  [&](const InstalledGame& game) { return !seen.insert(gameKey(game)).second; });
    // The sort is stable, so games whose folded names are equal stay in reader order and the
    // result does not change between readings.
    std::stable_sort(library.games.begin(), library.games.end(),
                     [](const InstalledGame& a, const InstalledGame& b) {
                         return foldedName(a.name) < foldedName(b.name);
                     });
    return reading;
}

std::optional<std::string> gameKeyOfEnvironmentEntry(std::string_view entry) {
    const auto equals = entry.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    // Only the first '=' splits, so "SteamAppId=620" gives variable SteamAppId and id 620. An
    // entry without '=', or with a variable no source lists, gives nullopt. Empty slots of
    // idVariables are skipped.
    const std::string_view variable = entry.substr(0, equals), id = entry.substr(equals + 1);
    for (const GameSource& source : kGameSources)
        for (const std::string_view name : source.idVariables)
            if (!name.empty() && name == variable && validIdOf(source, id))
                return std::string(source.key) + ":" + foldedName(id);
    return std::nullopt;
}

std::optional<std::string> gameKeyOfName(std::string_view name) {
    std::string folded = foldedName(name);
    // Window classes are rewritten before the colon split, so a folded "steam_app_620" is checked
    // as "steam:620".
    windowClassToGameKey(folded);
    const auto colon = folded.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    // The text before the first colon must be a known source key, and the text after it must pass
    // that source's id check.
    const GameSource* source = gameSourceOf(std::string_view(folded).substr(0, colon));
    if (!source || !validIdOf(*source, std::string_view(folded).substr(colon + 1)))
        return std::nullopt;
    return folded;
}

void windowClassToGameKey(std::string& folded) {
    for (const GameSource& source : kGameSources) {
        const std::string_view prefix = source.windowClassPrefix;
        // The strict size test needs at least one character after the prefix, so the bare prefix
        // is never taken as a game.
        if (!prefix.empty() && folded.size() > prefix.size() && folded.starts_with(prefix) &&
            validIdOf(source, std::string_view(folded).substr(prefix.size()))) {
            // Only the prefix is replaced, and the first matching source wins: "steam_app_620"
            // becomes "steam:620".
            folded.replace(0, prefix.size(), std::string(source.key) + ":");
            return;
        }
    }
}

std::optional<NamedGame> gameNamedBy(std::string_view program, const GameLibrary& library) {
    // An installed game's name is tried first, so a game whose name looks like a key still
    // resolves by its name.
    if (const InstalledGame* game = library.byName(program))
        if (const GameSource* source = gameSourceOf(game->source))
            return NamedGame{std::string(source->name), game->id, game};
    const auto key = gameKeyOfName(program);
    if (!key)
        return std::nullopt;
    const auto colon = key->find(':');
    // gameKeyOfName returned a key only after finding its colon and its source, so both colon and
    // source are valid here.
    const GameSource* source = gameSourceOf(std::string_view(*key).substr(0, colon));
    // For program "Steam:620" with key "steam:620", colon is 5 and the id is 3 long. When the game
    // is not installed, the last 3 characters of program give "620".
    const InstalledGame* installed = library.byKey(*key);
    // The installed game's id keeps its case; a typed one is shown as typed (the id ends both
    // the key and the window class).
    std::string id = installed
                         ? installed->id
                         : std::string(program.substr(program.size() - (key->size() - colon - 1)));
    return NamedGame{std::string(source->name), std::move(id), installed};
}

} // namespace zantor
