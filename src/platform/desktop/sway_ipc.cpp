/*
 * Connects a non-blocking stream socket to sway's IPC path, frames each request with the i3-ipc
 * header, and collects what comes back in one SwayIpcFrames buffer that request(), receive() and
 * takeMessage() share. request() writes the whole frame first. It then reads until a reply of its
 * own type is whole, leaving any events in the buffer for takeMessage(). run() sends a command
 * through request() and checks sway's JSON list of results. Every wait in one request counts
 * against a single deadline of kReplyTimeoutMs.
 */
#include "platform/desktop/sway_ipc.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>

#include <nlohmann/json.hpp>

namespace zantor {
namespace {

constexpr std::string_view kMagic = "i3-ipc";
// This one second covers the whole request, sending and reply together, not each poll on its own.
constexpr int kReplyTimeoutMs = 1000;

Error errorOf(const char* what) {
    return Error{errno, std::string("sway IPC: ") + what + ": " + std::strerror(errno)};
}

} // namespace

Result<SwayIpc> SwayIpc::connect(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for the terminating NUL as well, since the copy below takes size + 1
    // bytes, so a path exactly as long as sun_path is refused.
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path)
        return Error{EINVAL, "sway IPC: no usable socket path '" + socketPath + "'"};
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // The socket is non-blocking so that send and recv never stall past the deadline; the poll
    // calls below do all the waiting.
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid())
        return errorOf("socket");
    // A local socket connects at once or not at all, even without blocking.
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Error{errno, "sway IPC: " + socketPath + ": " + std::strerror(errno)};
    return SwayIpc(std::move(fd));
}

Result<std::string> SwayIpc::request(std::uint32_t type, const std::string& payload) {
    std::string message(kMagic);
    // Length and type are copied in the host's byte order, which is the order sway's header uses.
    const auto length = std::uint32_t(payload.size());
    message.append(reinterpret_cast<const char*>(&length), 4);
    message.append(reinterpret_cast<const char*>(&type), 4);
    message += payload;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
    // The milliseconds left before the deadline, clamped at 0 so that poll returns at once when
    // time is up instead of blocking on a negative timeout.
    const auto remainingMs = [&] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        return int(std::max<long>(0, left.count()));
    };
    for (std::size_t sent = 0; sent < message.size();) {
        const ssize_t n =
            ::send(fd_.get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return errorOf("send");
        pollfd p{fd_.get(), POLLOUT, 0};
        // A poll that fails or is woken early falls through to another send; only a timeout ends
        // the loop.
        if (::poll(&p, 1, remainingMs()) == 0)
            return Error{ETIMEDOUT, "sway IPC: sway does not read its socket"};
    }
    // Replies come in order, after any events sent before them, which are kept.
    for (;;) {
        // This is checked before polling, because an earlier receive() may already have buffered
        // the reply.
        if (auto reply = frames_.takeReply(type))
            return std::move(*reply);
        pollfd p{fd_.get(), POLLIN, 0};
        if (::poll(&p, 1, remainingMs()) == 0)
            return Error{ETIMEDOUT, "sway IPC: no reply"};
        // receive() reads until EAGAIN; it returns false on end of file or on a read error.
        if (!receive())
            return Error{ECONNRESET, "sway IPC: sway closed the connection"};
    }
}

bool SwayIpc::receive() {
    char chunk[16384];
    for (;;) {
        // The socket is drained completely, so one poll wakeup takes in every frame sway has
        // already written.
        const ssize_t n = ::recv(fd_.get(), chunk, sizeof chunk, 0);
        if (n > 0) {
            frames_.append(chunk, std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return true;
        return false; // closed, or broken
    }
}

std::optional<SwayIpc::Message> SwayIpc::takeMessage() {
    return frames_.takeNext();
}

Status SwayIpc::run(const std::string& command) {
    const auto reply = request(kRunCommand, command);
    if (!reply)
        return reply.error();
    // One result for each command: [{"success": true}] or with an "error".
    using Json = nlohmann::json;
    // With exceptions off, malformed JSON parses to a discarded value that is not an array, so it
    // is reported as no answer.
    const Json results = Json::parse(*reply, nullptr, false);
    if (!results.is_array() || results.empty())
        return Error{EPROTO, "sway did not answer '" + command + "'"};
    for (const Json& result : results)
        if (!result.is_object() || !result.value("success", false))
            return Error{EINVAL, "sway refused '" + command +
                                     "': " + (result.is_object() ? result.value("error", "") : "")};
    return Ok{};
}

} // namespace zantor
