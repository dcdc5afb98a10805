#pragma once

#include "platform/profile/save_history.h"
#include "platform/result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::profile {

// One file a commit replaces.
struct FileChange {
    std::string target;                // the file written (links resolved)
    std::string named;                 // the path its writer named, as the history knows it
    std::string text;                  // what it is to hold
    std::optional<std::string> before; // what it holds now; nullopt: it does not exist
    std::string changes;               // what changes, for the history
};

// Where a commit of several files keeps its intent record, and the lock readers share while
// they read; empty: nowhere (a store without a home: the renames are made one after the other).
struct CommitPlace {
    std::string record;
    std::string readersLock;
};

// Replaces every file of `files` or none, keeping the versions they replace in `history` (when
// given) as one version, as `keeping` says:
// 1. each new text is written beside its file and flushed, and the version to keep beside its
//    place in the history; a failure here removes them all and changes nothing;
// 2. with more than one rename, the intent record naming them is written and flushed;
// 3. the renames are made while readers wait (the readers' lock, taken exclusively); one that
//    fails has the files already renamed written back as they were;
// 4. the folders are flushed, the record goes and the history is pruned.
// The caller holds the store's lock and the files' locks.
Status commitFiles(const std::vector<FileChange>& files, SaveHistory* history,
                   const SaveHistory::Keeping& keeping, const CommitPlace& place);

} // namespace zantor::profile
