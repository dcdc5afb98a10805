/*
 * Unix stream sockets between programs of the same user. addressOf() builds the address, and
 * listenLocal() and connectLocal() make non-blocking sockets at a path. sendAll() and receiveAll()
 * loop over send and recv, and whenever the socket would block they sleep in waitFor()'s poll
 * until a caller-given deadline. Failures come back as an Error carrying errno and the path or
 * action.
 */
#include "platform/files/local_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>

namespace zantor {
namespace {

// errno is copied before the message strings are built, so building them cannot change the code
// reported.
Error socketError(const std::string& what, const std::string& path) {
    const int code = errno;
    return Error{code, what + " " + path + ": " + std::strerror(code)};
}

Result<sockaddr_un> addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL: with a 108-byte sun_path, at most 107
    // characters fit.
    if (path.size() >= sizeof address.sun_path)
        return Error{ENAMETOOLONG, "the socket path " + path + " is too long"};
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

UniqueFd newSocket() {
    return UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
}

// Waits for `events` on fd until `deadline`: false when it passed.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        // The time left is recomputed each round, so a poll cut short by EINTR waits only for what
        // remains; less than a millisecond left truncates to 0 and counts as passed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, int(left.count()));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return true; // the read or write that follows tells the error
    }
}

} // namespace

Result<UniqueFd> connectLocal(const std::string& path) {
    const auto address = addressOf(path);
    if (!address)
        return address.error();
    UniqueFd fd = newSocket();
    if (!fd.valid())
        return socketError("cannot make a socket for", path);
    // A local connect completes at once or fails: a listener whose queue is full says EAGAIN.
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return socketError("cannot connect to", path);
    return fd;
}

Result<UniqueFd> listenLocal(const std::string& path) {
    const auto address = addressOf(path);
    if (!address)
        return address.error();
    // A probe connect tells a live listener from a leftover file. Success means someone answers,
    // and the probe socket closes when `live` goes out of scope. ECONNREFUSED means the file is
    // stale, so it is removed for bind to reuse the name. Other errors, such as ENOENT, go
    // straight on to bind.
    if (auto live = connectLocal(path))
        return Error{EADDRINUSE, "another program listens at " + path};
    else if (live.error().code == ECONNREFUSED)
        ::unlink(path.c_str()); // left by a process that ended
    UniqueFd fd = newSocket();
    if (!fd.valid())
        return socketError("cannot make a socket for", path);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return socketError("cannot listen at", path);
    // The folder is the user's alone, so no one else reaches it before this; not umask, which
    // other threads' files would share.
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd.get(), 8) != 0)
        return socketError("cannot listen at", path);
    return fd;
}

Status sendAll(int fd, std::string_view text, std::chrono::steady_clock::time_point deadline) {
    while (!text.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would end
        // the process.
        const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (n > 0) {
            text.remove_prefix(std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Only EAGAIN, or a send that wrote nothing, falls through to waiting for room.
        if (n < 0 && errno != EAGAIN)
            return Error{errno, std::string("cannot send: ") + std::strerror(errno)};
        if (!waitFor(fd, POLLOUT, deadline))
            return Error{ETIMEDOUT, "the other program takes nothing"};
    }
    return Ok{};
}

Result<std::string> receiveAll(int fd, std::size_t limit,
                               std::chrono::steady_clock::time_point deadline) {
    std::string text;
    char block[4096];
    while (true) {
        const ssize_t n = ::recv(fd, block, sizeof block, 0);
        // Zero bytes means the peer shut its side, so the text gathered so far is the whole
        // message.
        if (n == 0)
            return text;
        if (n > 0) {
            text.append(block, std::size_t(n));
            // The limit is checked after appending, so up to one 4096-byte block past it is read
            // before the error.
            if (text.size() > limit)
                return Error{EMSGSIZE, "the other program sends too much"};
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return Error{errno, std::string("cannot receive: ") + std::strerror(errno)};
        if (!waitFor(fd, POLLIN, deadline))
            return Error{ETIMEDOUT, "the other program did not answer in time"};
    }
}

} // namespace zantor
