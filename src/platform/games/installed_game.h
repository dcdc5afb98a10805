#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zantor {

// A game a launcher installed, as the launcher tells it.
struct InstalledGame {
    std::string source; // the key of its GameSource: "steam", "lutris", …
    std::string id;     // the launcher's own id of it (Steam's app id, Lutris's slug, …)
    std::string name;   // as the launcher shows it
    // Where it is installed (a host path); its processes run from inside it. Empty when unknown.
    std::string folder;
    std::string prefix;     // the Wine prefix of a Windows game; empty for a native one
    std::string executable; // the program the launcher starts, where it says
    bool operator==(const InstalledGame&) const = default;
};

// "<source>:<id>": the name a rule may give a game by, and what a process of it is known by.
std::string gameKey(const InstalledGame& game);

struct GameLibrary {
    std::vector<InstalledGame> games; // by name; each source's id once
    // The files refused and why, each once; the games of the others are all there.
    std::vector<std::string> problems;

    // The first game of that name, in any case; nullptr when none is installed.
    const InstalledGame* byName(std::string_view name) const;
    // The game of that source key and id ("steam:620"); nullptr when none.
    const InstalledGame* byKey(std::string_view key) const;
};

} // namespace zantor
