#pragma once

#include "platform/unique_fd.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace zantor::hid {

// Devices whose nodes are still arriving or changing. A device has settled once `delay` has
// passed without a further event of it; each event starts its delay again. One one-shot timer
// is armed for the earliest device due and none while nothing changes, so waiting costs no
// wake-ups. Belongs to one thread.
class SettleTimer {
public:
    using Clock = std::chrono::steady_clock;

    explicit SettleTimer(std::chrono::milliseconds delay);

    // Readable once a device is due; -1 when the system gave no timer.
    int fd() const { return timer_.get(); }

    // An event of device `device` (its USB device, say) about node `node`.
    void restart(const std::string& device, const std::string& node);

    // The node each due device last had an event about, in device order; those devices are
    // forgotten and the timer is armed for the next one due.
    std::vector<std::string> takeSettled();

private:
    void arm();

    struct Pending {
        std::string node;
        Clock::time_point due;
    };
    std::chrono::milliseconds delay_;
    std::map<std::string, Pending> pending_; // by device
    UniqueFd timer_;
};

} // namespace zantor::hid
