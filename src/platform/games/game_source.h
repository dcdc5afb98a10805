#pragma once

#include "platform/games/installed_game.h"
#include "platform/games/library_reading.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zantor {

// A launcher, or one store of a launcher: where its installed games are, and how a process it
// started says which game it runs. Adding a launcher is a folder beside steam/ with its reader
// and a row in kGameSources (game_source.cpp).
struct GameSource {
    std::string_view key;  // in game keys and rules: "<key>:<id>"
    std::string_view name; // as the user knows it
    // Adds the installed games (native and Flatpak installations) under reading.home().
    void (*read)(LibraryReading& reading);
    // Environment entries the launcher gives a game's processes, whose value is the game's id.
    std::array<std::string_view, 2> idVariables;
    // A window class made of this prefix and the id names the game's window; empty: none.
    std::string_view windowClassPrefix;
    // Whether a text may be one of its ids; null: any that is not empty.
    bool (*validId)(std::string_view id);
};

std::span<const GameSource> gameSources();
// The source of that key; nullptr when none.
const GameSource* gameSourceOf(std::string_view key);

// Every source's installed games under `home`, by name. Each reader adds what it can read and
// reports the rest.
LibraryReading readGameLibrary(const std::string& home);

// The game key of an environment entry "<variable>=<id>" of a source's idVariables; nullopt
// for any other entry.
std::optional<std::string> gameKeyOfEnvironmentEntry(std::string_view entry);

// The game key a name stands for: "<key>:<id>" itself (any case) or a window class
// "<prefix><id>", folded; nullopt for any other name.
std::optional<std::string> gameKeyOfName(std::string_view name);
// Folded `name` that is a window class of a game, rewritten in place to its game key.
void windowClassToGameKey(std::string& folded);

// A rule's program as a game: the installed game of that name or key, or the key alone
// (source and id) when the game is not installed; nullopt when it names no game.
struct NamedGame {
    std::string source; // the source's name, "Steam"
    std::string id;
    const InstalledGame* installed = nullptr;
};
std::optional<NamedGame> gameNamedBy(std::string_view program, const GameLibrary& library);

} // namespace zantor
