#include "platform/interval_thread.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace zantor {
namespace {

using Clock = std::chrono::steady_clock;

timespec timeUntil(Clock::time_point deadline) {
    const auto left = std::max(Clock::duration::zero(), deadline - Clock::now());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    return {static_cast<time_t>(seconds.count()),
            static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
}

} // namespace

bool IntervalThread::start(std::chrono::milliseconds first, Step step, const std::string& name) {
    stop();
    UniqueFd stopFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stopFd.valid())
        return false;
    const int wake = stopFd.get();
    try {
        // One wait a step: ppoll returns at the deadline, or at once when stop() writes.
        thread_ = std::thread([wake, first, step = std::move(step)] {
            auto next = Clock::now() + first;
            for (;;) {
                pollfd stopAsked{wake, POLLIN, 0};
                const timespec timeout = timeUntil(next);
                const int ready = ::ppoll(&stopAsked, 1, &timeout, nullptr);
                if (ready > 0 || (ready < 0 && errno != EINTR))
                    return;
                if (ready != 0)
                    continue;
                // Deadlines do not drift with the time the steps take; after a stall (a
                // suspended machine) the steps go on from now rather than catch up.
                const auto interval = step();
                next += interval;
                if (const auto now = Clock::now(); next < now)
                    next = now + interval;
            }
        });
    } catch (const std::system_error&) {
        return false;
    }
    stop_ = std::move(stopFd);
    ::pthread_setname_np(thread_.native_handle(), name.substr(0, 15).c_str());
    return true;
}

void IntervalThread::stop() {
    if (!thread_.joinable())
        return;
    const std::uint64_t one = 1;
    // An eventfd write of 1 cannot fail short of an overflow that needs 2^64 - 1 writes.
    [[maybe_unused]] const auto written = ::write(stop_.get(), &one, sizeof one);
    thread_.join();
    stop_.reset();
}

} // namespace zantor
