#pragma once

#include "platform/games/installed_game.h"
#include "platform/games/library_reading.h"

#include <string>
#include <vector>

namespace zantor {

// The installed games of every source, read again only when a file or folder they were read
// from changed (a few stats, not a reading). Its problems are those of the last reading: each
// is told once, when the file that has it is read.
class GameLibraryCache {
public:
    explicit GameLibraryCache(std::string home) : home_(std::move(home)) {}

    // Reads the library at the first call and after a change; true when it read.
    bool refresh();
    const GameLibrary& library() const { return library_; }

private:
    std::string home_;
    std::vector<PathStamp> stamps_;
    GameLibrary library_;
    bool read_ = false;
};

// $HOME; empty without one.
std::string userHome();
// The installed games of the user of $HOME; none without $HOME.
GameLibrary readUserGameLibrary();

} // namespace zantor
