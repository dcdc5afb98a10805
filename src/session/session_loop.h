#pragma once

#include "session/loop_client.h"

#include <functional>
#include <vector>

namespace zantor::session {

// An fd of the program's own for the loop: `readable` runs when it is, and ends the loop by
// returning false.
struct LoopFd {
    int fd = -1;
    std::function<bool()> readable;
};

// The poll loop of a program without a toolkit (zantorctl listen, and tests): waits until one of
// `fds` or of the clients' fds is readable or a client is due, runs what is readable, then
// processes every client. Ends when a LoopFd's `readable` returns false or poll fails. The
// clients are asked for again at every turn: their fds may change.
void runSessionLoop(const std::vector<LoopFd>& fds,
                    const std::function<std::vector<LoopClient*>()>& clients);

} // namespace zantor::session
