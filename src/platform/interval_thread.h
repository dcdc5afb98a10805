#pragma once

#include "platform/unique_fd.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace zantor {

// Calls a step on a thread of its own, each at the deadline before it plus the interval the
// previous call returned, until stop(): the thread wakes once a call and never between, and
// wakes no other thread. For periodic work that needs no other thread's help.
class IntervalThread {
public:
    using Step = std::function<std::chrono::milliseconds()>;

    IntervalThread() = default;
    ~IntervalThread() { stop(); }
    IntervalThread(const IntervalThread&) = delete;
    IntervalThread& operator=(const IntervalThread&) = delete;

    // Calls `step` first after `first`, on a thread named `name` (15 bytes of it show); a
    // running thread is stopped first. False when no thread could be started.
    bool start(std::chrono::milliseconds first, Step step, const std::string& name);
    // Ends the calls and waits for the thread: no call runs once it returns. Never from a step.
    void stop();
    // Whether a thread was started and not stopped (for the thread that starts and stops it).
    bool running() const { return thread_.joinable(); }

private:
    UniqueFd stop_; // readable once stop() asks the thread to end
    std::thread thread_;
};

} // namespace zantor
