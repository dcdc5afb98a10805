#pragma once

#include "platform/result.h"
#include "platform/unique_fd.h"

#include <string>

namespace zantor {

// A lock one process of the user holds while it carries out the mouse's host-side buttons, so
// a press is never acted on twice. Released when the process ends, however it ends.
class UserLock {
public:
    // Takes the lock named `name` without waiting; fails with EWOULDBLOCK when another process
    // holds it.
    static Result<UserLock> take(const std::string& name);
    // Takes the lock, waiting as long as another process holds it, asleep until the holder
    // closes the lock file; fails with ECANCELED as soon as `cancelFd` is readable.
    static Result<UserLock> wait(const std::string& name, int cancelFd);
    // Where the lock files live: the user's private runtime folder, with the user id in the name.
    static Result<std::string> pathOf(const std::string& name);

private:
    explicit UserLock(UniqueFd fd) : fd_(std::move(fd)) {}
    UniqueFd fd_;
};

inline constexpr const char* kHostButtonsLock = "host-buttons";

} // namespace zantor
