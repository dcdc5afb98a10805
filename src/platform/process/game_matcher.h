#pragma once

#include "platform/games/installed_game.h"
#include "platform/process/process_scanner.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace zantor {

// Which installed game a process runs, by where its program lies: a native game's executable
// inside the game's folder, or the Windows program Wine's loader runs (argv[0], resolved in the
// process's WINEPREFIX) inside it. Folders compare in any case, as Wine's paths do.
class GameMatcher {
public:
    GameMatcher() = default;
    // The folders of `games`; a game of no folder, or of one that holds the home folder (a
    // launcher's mistake would make every program of the user its), is left out.
    GameMatcher(const std::vector<const InstalledGame*>& games, std::string home);

    // The folded game key of the game whose folder holds the process's program; empty when none.
    std::string folderGameOf(const RunningProcess& process) const;
    // Every game key a process is known by: its environment's, then its folder's.
    std::vector<std::string> gameKeysOf(const RunningProcess& process) const;
    bool empty() const { return folders_.empty(); }

private:
    // The key of the innermost folder holding `path`, folded in `buffer`; empty when none.
    std::string lookUp(const std::string& path, std::string& buffer) const;

    std::unordered_map<std::string, std::string> folders_; // folded folder → game key
    std::string home_;
};

// All the games of `library`, as a matcher's list.
std::vector<const InstalledGame*> allGames(const GameLibrary& library);
// The keys of the games of `library` that `processes` run, each once.
std::vector<std::string> runningGameKeys(const GameLibrary& library,
                                         const std::vector<RunningProcess>& processes,
                                         const std::string& home);

} // namespace zantor
