/*
 * Maps a process to installed games by where its program lies. The constructor builds a table from
 * each game's normalised, case-folded folder to its folded key, and lookUp walks a path's parent
 * folders from the innermost outward through that table. folderGameOf tries the executable path
 * unless it is a Wine loader, then tries argv[0] mapped to a host path. gameKeysOf appends that
 * key to the environment's keys, and runningGameKeys gathers the keys of all processes without
 * repeats.
 */
#include "platform/process/game_matcher.h"

#include "platform/games/wine_path.h"
#include "platform/text.h"

#include <algorithm>
#include <filesystem>

namespace zantor {
namespace {

std::string normalFolder(const std::string& folder) {
    std::string normal = std::filesystem::path(folder).lexically_normal().string();
    // lexically_normal keeps a trailing slash, as in "/g/x/", so stripping it lets "/g/x" and
    // "/g/x/" share one key; the size check leaves "/" itself alone.
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    foldInPlace(normal);
    return normal;
}

} // namespace

GameMatcher::GameMatcher(const std::vector<const InstalledGame*>& games, std::string home)
    : home_(std::move(home)) {
    const std::string homeFolder = normalFolder(home_);
    for (const InstalledGame* game : games) {
        if (game->folder.empty() || !game->folder.starts_with('/'))
            continue;
        const std::string folder = normalFolder(game->folder);
        // Besides the root, this drops a folder equal to the home folder or above it, such as
        // "/home" for the home "/home/u".
        if (folder == "/" || homeFolder == folder || homeFolder.starts_with(folder + "/"))
            continue;
        folders_.emplace(folder, foldedName(gameKey(*game))); // keeps the first
    }
}

std::string GameMatcher::lookUp(const std::string& path, std::string& buffer) const {
    if (path.empty() || !path.starts_with('/'))
        return {};
    buffer = path;
    foldInPlace(buffer);
    // Each pass cuts the last component, so "/g/x/bin/a" tries "/g/x/bin", then "/g/x", then "/g".
    // A slash at position 0 ends the walk, so "/" is never looked up.
    for (auto slash = buffer.rfind('/'); slash != std::string::npos && slash > 0;
         slash = buffer.rfind('/')) {
        buffer.resize(slash);
        if (const auto it = folders_.find(buffer); it != folders_.end())
            return it->second;
    }
    return {};
}

std::string GameMatcher::folderGameOf(const RunningProcess& process) const {
    if (folders_.empty())
        return {};
    std::string buffer;
    if (!isWineLoader(process.executable))
        if (std::string key = lookUp(process.executablePath, buffer); !key.empty())
            return key;
    if (process.commandPath.empty())
        return {};
    return lookUp(hostPathOf(process.commandPath, process.winePrefix, home_), buffer);
}

std::vector<std::string> GameMatcher::gameKeysOf(const RunningProcess& process) const {
    std::vector<std::string> keys = process.gameKeys;
    // A key found both in the environment and by folder appears once, in its environment position.
    if (std::string key = folderGameOf(process);
        !key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end())
        keys.push_back(std::move(key));
    return keys;
}

std::vector<const InstalledGame*> allGames(const GameLibrary& library) {
    std::vector<const InstalledGame*> games;
    for (const InstalledGame& game : library.games)
        games.push_back(&game);
    return games;
}

std::vector<std::string> runningGameKeys(const GameLibrary& library,
                                         const std::vector<RunningProcess>& processes,
                                         const std::string& home) {
    const GameMatcher matcher(allGames(library), home);
    std::vector<std::string> running;
    for (const RunningProcess& process : processes)
        for (std::string& key : matcher.gameKeysOf(process))
            if (std::find(running.begin(), running.end(), key) == running.end())
                running.push_back(std::move(key));
    return running;
}

} // namespace zantor
