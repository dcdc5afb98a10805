/*
 * Takes the flock locks that keep saves apart: a lock file beside the saved file, checked for
 * owner and type, or one in the user's runtime folder named by a hash of the file's resolved path.
 * Each lock function returns the open descriptor that holds the lock, so the lock lasts as long as
 * the caller keeps that descriptor. lockWaiting blocks, lockBeside may instead try once, and
 * lockWithin polls until a deadline. Failures come back as errors, except from lockWithin, which
 * only logs and returns an invalid descriptor.
 */
#include "platform/profile/store_locks.h"

#include "platform/files/user_lock.h"
#include "platform/log.h"
#include "platform/path.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>

namespace zantor::profile {
namespace {

Error systemError(const std::string& what, const std::string& path) {
    const int code = errno;
    return Error{code, what + " " + path + ": " + std::strerror(code)};
}

// The pause between tries while lockWithin polls.
constexpr auto kLockRetry = std::chrono::microseconds(500);

} // namespace

Result<UniqueFd> lockWaiting(UniqueFd fd, const std::string& lockPath) {
    // A blocking flock interrupted by a signal is retried; any other failure drops the descriptor
    // along with it.
    while (::flock(fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return systemError("cannot lock", lockPath);
    }
    return fd;
}

Result<UniqueFd> lockInRuntimeFolder(const std::string& resolvedPath) {
    char name[32];
    // The name carries the path's hash in 16 hex digits, so callers that pass the same resolved
    // path share one lock file.
    std::snprintf(name, sizeof name, "save-%016llx",
                  static_cast<unsigned long long>(pathHash(resolvedPath)));
    const auto lockPath = UserLock::pathOf(name);
    if (!lockPath)
        return Error{lockPath.error().code,
                     "cannot lock " + resolvedPath + ": " + lockPath.error().message};
    UniqueFd fd(::open(lockPath->c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
        return systemError("cannot open the lock file", *lockPath);
    return lockWaiting(std::move(fd), *lockPath);
}

std::string resolvedPathOf(const std::string& path) {
    // Only the folder is resolved, so a file that does not exist yet still gets a path; a folder
    // that cannot be resolved gives an empty string.
    char* folder = ::realpath(folderOf(path).c_str(), nullptr);
    if (!folder)
        return {};
    std::string resolved(folder);
    std::free(folder);
    // At the root the resolved folder is "/", and dropping it avoids a doubled slash before the
    // name.
    return (resolved == "/" ? "" : resolved) + "/" + nameOf(path);
}

UniqueFd lockWithin(const std::string& path, int operation, int waitMs) {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) {
        logDebug("cannot open the lock file %s: %s", path.c_str(), std::strerror(errno));
        return fd;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // Tries without blocking every kLockRetry until waitMs has passed, so a waitMs of 0 makes a
    // single try; the shared or exclusive mode comes from the operation passed in.
    while (::flock(fd.get(), operation | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline) {
            logDebug("cannot lock %s: %s", path.c_str(), std::strerror(errno));
            return UniqueFd();
        }
        std::this_thread::sleep_for(kLockRetry);
    }
    return fd;
}

// A lock on the folder itself, which any user can open, would let anyone freeze every save.
Result<UniqueFd> lockBeside(const std::string& path, int folderFd, bool wait) {
    const std::string lockName = "." + nameOf(path) + ".lock";
    const std::string lockPath = folderOf(path) + "/" + lockName;
    UniqueFd fd(
        ::openat(folderFd, lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
        return systemError("cannot open the lock file", lockPath);
    struct stat st {
    }, folder{};
    // The descriptors are checked, not the path, so the checks apply to the very file that was
    // opened.
    if (::fstat(fd.get(), &st) != 0 || ::fstat(folderFd, &folder) != 0)
        return systemError("cannot check the lock file", lockPath);
    // The lock file must be a regular file owned by this user or by the folder's owner; one that
    // another user planted is refused with EPERM.
    if (!S_ISREG(st.st_mode) || (st.st_uid != ::geteuid() && st.st_uid != folder.st_uid))
        return Error{EPERM, "cannot save " + path + ": its lock file " + lockPath +
                                " belongs to another user"};
    // Group and other permission bits are cleared on a lock file this user owns; a failure to
    // clear them is only logged.
    if ((st.st_mode & 077) != 0 && st.st_uid == ::geteuid() && ::fchmod(fd.get(), 0600) != 0)
        logDebug("cannot make %s private: %s", lockPath.c_str(), std::strerror(errno));
    // Without waiting, a lock that another holder has fails at once, and the error carries that
    // reason.
    if (!wait) {
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            return systemError("cannot lock", lockPath);
        return fd;
    }
    return lockWaiting(std::move(fd), lockPath);
}

} // namespace zantor::profile
