#pragma once

#include "platform/desktop/sway_ipc_frames.h"
#include "platform/result.h"
#include "platform/unique_fd.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zantor {

// One connection to sway's IPC socket ($SWAYSOCK): messages are "i3-ipc", a 32-bit length
// and a 32-bit type in the machine's order, then a JSON payload. Events have the high bit of
// their type set.
class SwayIpc {
public:
    enum Type : std::uint32_t {
        kRunCommand = 0,
        kGetWorkspaces = 1,
        kSubscribe = 2,
        kGetTree = 4,
        kGetVersion = 7,
        kGetInputs = 100,
        kWindowEvent = 0x80000003,
    };
    using Message = SwayIpcFrames::Message;

    static Result<SwayIpc> connect(const std::string& socketPath);

    // Sends a request and waits (at most a second) for its reply; events that arrive in the
    // meantime are kept for takeMessage().
    Result<std::string> request(std::uint32_t type, const std::string& payload);
    // Runs a command (kRunCommand); an error when sway refuses any part of it.
    Status run(const std::string& command);
    // Reads what arrived without blocking; false once sway closed the connection.
    bool receive();
    // The next whole message received, oldest first.
    std::optional<Message> takeMessage();

    int fd() const { return fd_.get(); }

private:
    explicit SwayIpc(UniqueFd fd) : fd_(std::move(fd)) {}

    UniqueFd fd_;
    SwayIpcFrames frames_;
};

} // namespace zantor
