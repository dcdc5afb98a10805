#pragma once

#include "platform/result.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zantor {

// Lutris's library holds no more games than this; of a larger one, one more is read (to tell it)
// and the rest not.
inline constexpr std::size_t kMaxLutrisGames = 20'000;
// How long a read waits for Lutris to finish a write before it reads the file as it is.
inline constexpr int kLutrisBusyMs = 50;

// One row of the games table of Lutris's pga.db.
struct LutrisRow {
    std::string slug;
    std::string name;
    std::string runner;     // "wine", "linux", …
    std::string directory;  // where it is installed (a Wine game's often its prefix)
    std::string configPath; // its games/<configpath>.yml
    bool operator==(const LutrisRow&) const = default;
};

// The installed games of a pga.db, read only: the database is opened read-only (never created,
// never written); when Lutris holds a lock past kLutrisBusyMs it is read again as an unchanging
// file, without locks. A file that is no database, or is damaged, gives an Error naming it.
Result<std::vector<LutrisRow>> readLutrisDatabase(const std::string& path);

} // namespace zantor
