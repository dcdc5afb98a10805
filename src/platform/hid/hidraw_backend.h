#pragma once

#include "platform/hid/hid_backend.h"
#include "platform/hid/hidraw_handle.h"
#include "platform/hid/settle_timer.h"
#include "platform/unique_fd.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct udev_device;

namespace zantor::hid {

// The HID interfaces of the Linux kernel's hidraw nodes, found through libudev. Each node
// gives one interface per top-level collection of its report descriptor, with the path
// "<hidraw syspath>#<collection index>". Vendor, product and descriptor come from sysfs, so
// nodes the user may not open are still listed; notifications come from a udev monitor. A
// device's nodes come one after the other and its access may come later still: once its
// events have stopped for kSettleTime, a Settled broadcast follows. A node whose removal was
// taken from the monitor counts as gone even while sysfs still shows it (udev may tell the
// removal before the node has left), so no scan opens it again.
// Whether udev's database gives the node of a hidraw interface (a path enumerate() listed) the
// tag `tag`: "uaccess" says the rule that gives the user at this computer access was applied to
// it. nullopt when udev does not know the node (gone, or no hidraw interface's path).
std::optional<bool> udevTagged(const std::string& interfacePath, const char* tag);

class HidrawBackend final : public HidBackend {
public:
    static constexpr std::chrono::milliseconds kSettleTime{250};

    HidrawBackend();
    ~HidrawBackend() override;

    std::vector<std::optional<HidInterface>> enumerate() override;
    Result<std::unique_ptr<HidHandle>> open(const std::string& path, OpenMode mode) override;
    bool attached(const std::string& path) override;
    Status registerNotifications() override;
    int notificationFd() const override;
    std::vector<DeviceChange> takeNotifications() override;

private:
    struct Described {
        HidInterface interface;
        HidrawCollection collection;
    };
    // The interfaces of one node; empty when the node is gone.
    std::vector<Described> describeNode(const char* syspath);
    void remember(const std::vector<Described>& interfaces);
    // The node sysfs gives the hidraw device now; empty once the device is gone.
    std::string currentNode(const std::string& syspath);
    bool removedNode(const std::string& syspath);
    std::vector<DeviceChange> changesOf(udev_device* device);

    struct Udev; // the udev context and monitor, kept out of this header
    std::unique_ptr<Udev> udev_;
    Error monitorError_;
    // The monitor and the settle timer in one descriptor, the one the loops wait on.
    SettleTimer settle_{kSettleTime};
    UniqueFd notifications_;

    std::mutex mutex_;
    bool registered_ = false;
    std::map<std::string, HidrawCollection> known_; // by interface path
    std::set<std::string> removed_;                 // syspaths told removed and not added again
};

} // namespace zantor::hid
