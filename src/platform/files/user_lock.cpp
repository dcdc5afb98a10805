/*
 * Takes a per-user flock() lock on a file in the private runtime folder, held as long as the
 * UserLock owns the open fd. take() tries once. wait() retries tryLock(), sleeping in poll on a
 * cancel fd and an inotify watch for closes of the lock file, since flock gives no wakeup of its
 * own.
 */
#include "platform/files/user_lock.h"

#include "platform/files/runtime_folder.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace zantor {

Result<std::string> UserLock::pathOf(const std::string& name) {
    auto folder = privateRuntimeFolder();
    if (!folder)
        return folder.error();
    // For example, uid 1000 and "host-buttons" give <folder>/zantor-1000-host-buttons.lock.
    return *folder + "/zantor-" + std::to_string(::getuid()) + "-" + name + ".lock";
}

namespace {

Result<UniqueFd> openLockFile(const std::string& path) {
    // O_NOFOLLOW makes the open fail if a link stands at the path; a missing file is created with
    // mode 0600.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid())
        return Error{errno, "cannot open the lock file " + path + ": " + std::strerror(errno)};
    return fd;
}

// Whether the lock was taken; false while another process holds it.
Result<bool> tryLock(const UniqueFd& fd, const std::string& path) {
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of blocking.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
        return true;
    const int code = errno;
    if (code == EWOULDBLOCK)
        return false;
    return Error{code, "cannot lock " + path + ": " + std::strerror(code)};
}

constexpr const char* kHeldElsewhere =
    "another ZANTOR program is already carrying out the mouse's buttons";

} // namespace

Result<UserLock> UserLock::take(const std::string& name) {
    const auto lockPath = pathOf(name);
    if (!lockPath)
        return lockPath.error();
    auto fd = openLockFile(*lockPath);
    if (!fd)
        return fd.error();
    const auto taken = tryLock(*fd, *lockPath);
    if (!taken)
        return taken.error();
    if (!*taken)
        return Error{EWOULDBLOCK, kHeldElsewhere};
    return UserLock(std::move(*fd));
}

Result<UserLock> UserLock::wait(const std::string& name, int cancelFd) {
    const auto lockPath = pathOf(name);
    if (!lockPath)
        return lockPath.error();
    const std::string& path = *lockPath;
    auto fd = openLockFile(path);
    if (!fd)
        return fd.error();
    // Watched before the first try, so a holder that closes in between still wakes the wait.
    UniqueFd closes(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!closes.valid() || ::inotify_add_watch(closes.get(), path.c_str(), IN_CLOSE) < 0)
        return Error{errno, "cannot watch the lock file " + path + ": " + std::strerror(errno)};
    // The kernel tells of a close just before it drops that file's lock: after a close, look
    // again a few times before sleeping until the next one.
    constexpr int kRecheckMs = 20, kRechecks = 25;
    int rechecks = 0;
    for (;;) {
        const auto taken = tryLock(*fd, path);
        if (!taken)
            return taken.error();
        if (*taken)
            return UserLock(std::move(*fd));
        std::array<pollfd, 2> fds{{{cancelFd, POLLIN, 0}, {closes.get(), POLLIN, 0}}};
        // With no recent close the poll sleeps without a timeout; after a close it wakes every 20
        // ms, up to 25 times (about half a second), to retry while the closer's lock is dropped.
        const int ready = ::poll(fds.data(), fds.size(), rechecks > 0 ? kRecheckMs : -1);
        if (ready < 0 && errno != EINTR)
            return Error{errno, std::string("cannot wait for the lock: ") + std::strerror(errno)};
        // POLLHUP also cancels, so closing the write end of a cancel pipe stops the wait.
        if (fds[0].revents & (POLLIN | POLLHUP))
            return Error{ECANCELED, "the wait for the lock was cancelled"};
        if (fds[1].revents & POLLIN) {
            alignas(inotify_event) char events[4096];
            // Draining the non-blocking inotify fd leaves it unreadable until the next close.
            while (::read(closes.get(), events, sizeof events) > 0) {
            }
            rechecks = kRechecks;
        } else if (ready == 0) {
            // Only a timed-out poll uses up a recheck; at zero, the next poll blocks again.
            --rechecks;
        }
    }
}

} // namespace zantor
