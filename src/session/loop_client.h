#pragma once

#include <chrono>
#include <optional>
#include <vector>

namespace zantor::session {

// A part of the session that a program's event loop drives: the loop waits until one of fds()
// is readable or timeout() has passed, then calls process() on its own thread.
class LoopClient {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~LoopClient() = default;
    // The fds to wait on for reading; they may change after each process().
    virtual std::vector<int> fds() const = 0;
    // Until process() is due without any fd; nullopt: only an fd wakes it.
    virtual std::optional<Clock::duration> timeout(Clock::time_point now) const = 0;
    virtual void process(Clock::time_point now) = 0;
};

} // namespace zantor::session
