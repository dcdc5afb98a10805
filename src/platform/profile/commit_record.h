#pragma once

#include "platform/profile/temporary_file.h"
#include "platform/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace zantor::profile {

// The intent record of a commit of several files: the renames it is about to make, written
// whole (beside, flushed, renamed into place) before the first of them. A process killed among
// the renames leaves it behind, and whoever next takes the store's lock carries the commit
// through, so every file is either as before the commit or as after it, all together.
std::string formatCommitRecord(const std::vector<Rename>& renames);
// The renames of a record's text; an error when it is not a whole record of ours, or names a
// rename other than a hidden temporary file onto a file of the same folder.
Result<std::vector<Rename>> parseCommitRecord(std::string_view text);

Status writeCommitRecord(const std::string& recordPath, const std::vector<Rename>& renames);
// Carries through the commit a record at recordPath left: every temporary file still there is
// renamed over its target, the folders are flushed, the record goes. Ok when there is none.
// The caller holds the store's lock.
Status finishCommit(const std::string& recordPath);

} // namespace zantor::profile
