/*
 * Runs one poll turn after another. The earliest due client sets the timeout. The program's own
 * fds and then every client's fds are polled for input, and every client is processed after each
 * wake, whether or not its own fd fired.
 */
#include "session/session_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

namespace zantor::session {

void runSessionLoop(const std::vector<LoopFd>& fds,
                    const std::function<std::vector<LoopClient*>()>& clients) {
    using Clock = LoopClient::Clock;
    for (;;) {
        const std::vector<LoopClient*> now = clients();
        // No client due: no timeout, so the loop sleeps until an fd wakes it.
        std::optional<Clock::duration> wait;
        for (const LoopClient* client : now)
            if (const auto due = client->timeout(Clock::now()))
                wait = std::min(wait.value_or(*due), *due);
        // Rounded up, so a client due in 0.2 ms gets 1 ms rather than a 0 that would spin until it
        // is due.
        const int timeoutMs =
            wait ? int(std::chrono::ceil<std::chrono::milliseconds>(*wait).count()) : -1;
        std::vector<pollfd> polled;
        for (const LoopFd& own : fds)
            polled.push_back({own.fd, POLLIN, 0});
        for (const LoopClient* client : now)
            for (const int fd : client->fds())
                polled.push_back({fd, POLLIN, 0});
        if (::poll(polled.data(), polled.size(), timeoutMs) < 0 && errno != EINTR)
            return;
        // The program's own fds fill the first fds.size() slots of polled, so index i matches
        // fds[i].
        for (std::size_t i = 0; i < fds.size(); ++i)
            if ((polled[i].revents & (POLLIN | POLLHUP | POLLERR)) && !fds[i].readable())
                return;
        for (LoopClient* client : now)
            client->process(Clock::now());
    }
}

} // namespace zantor::session
