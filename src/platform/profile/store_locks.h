#pragma once

#include "platform/result.h"
#include "platform/unique_fd.h"

#include <string>

namespace zantor::profile {

// The lock every writer of `path` takes: ".NAME.lock" beside it, in the folder open as
// folderFd, a file of the user's own (or the folder owner's) with mode 0600, so no other user
// can open it and hold the lock. Without `wait`, a lock another holds is EWOULDBLOCK at once.
Result<UniqueFd> lockBeside(const std::string& path, int folderFd, bool wait = true);

// The lock of a file the user chose, in the private runtime folder, named after the file's
// resolved path, so every program of the user that saves the same file takes the same lock and
// the user's folder gets no lock file.
Result<UniqueFd> lockInRuntimeFolder(const std::string& resolvedPath);

// The full path of a file whose folder exists, links and "." resolved; empty when it cannot be.
std::string resolvedPathOf(const std::string& path);

// Takes `operation` (LOCK_SH or LOCK_EX) on the lock file at path, made 0600 when missing,
// trying until waitMs have passed; an invalid descriptor when it could not (said in the log).
// For locks held only for moments, where a holder that is stopped must not stop us for good.
UniqueFd lockWithin(const std::string& path, int operation, int waitMs);

// Takes the lock of fd, waiting while another holds it (EINTR retried).
Result<UniqueFd> lockWaiting(UniqueFd fd, const std::string& lockPath);

} // namespace zantor::profile
