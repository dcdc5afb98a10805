/*
 * Keeps one deadline per device, with the latest node it reported, and holds a timerfd armed at
 * the earliest deadline, so waiting on its descriptor wakes when one falls due. takeSettled
 * empties the timer's expiry count and hands over the nodes whose deadline has passed. Without a
 * timer descriptor the deadlines are still kept and are found only when takeSettled is called.
 */
#include "platform/hid/settle_timer.h"

#include "platform/log.h"

#include <sys/timerfd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace zantor::hid {

SettleTimer::SettleTimer(std::chrono::milliseconds delay)
    : delay_(delay), timer_(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
    if (!timer_.valid())
        logDebug("no settle timer for arriving devices: %s", std::strerror(errno));
}

void SettleTimer::restart(const std::string& device, const std::string& node) {
    // Replacing the entry resets the wait: a device with events 100 ms apart settles only one
    // delay after its last event.
    pending_[device] = {node, Clock::now() + delay_};
    arm();
}

std::vector<std::string> SettleTimer::takeSettled() {
    // Clears the readiness of an expiry; the deadlines below say what is due.
    std::uint64_t expiries = 0;
    if (timer_.valid() && ::read(timer_.get(), &expiries, sizeof expiries) < 0 && errno != EAGAIN)
        logDebug("settle timer: %s", std::strerror(errno));
    std::vector<std::string> settled;
    const auto now = Clock::now();
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.due <= now) {
            settled.push_back(std::move(it->second.node));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    arm();
    return settled;
}

void SettleTimer::arm() {
    if (!timer_.valid())
        return;
    itimerspec when{}; // all zero disarms
    if (!pending_.empty()) {
        auto due = pending_.begin()->second.due;
        for (const auto& [device, pending] : pending_)
            due = std::min(due, pending.due);
        // steady_clock is CLOCK_MONOTONIC, the timer's clock. A deadline already past fires
        // at once.
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch());
        // Absolute time on the monotonic clock: 3.2 s becomes tv_sec 3 and tv_nsec 200000000.
        when.it_value.tv_sec = ns.count() / 1'000'000'000;
        when.it_value.tv_nsec = ns.count() % 1'000'000'000;
        // An all-zero value would disarm, so a zero deadline becomes 1 ns.
        if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0)
            when.it_value.tv_nsec = 1;
    }
    if (::timerfd_settime(timer_.get(), TFD_TIMER_ABSTIME, &when, nullptr) != 0)
        logDebug("settle timer: %s", std::strerror(errno));
}

} // namespace zantor::hid
