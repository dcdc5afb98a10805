#include "platform/hid/hidraw_backend.h"

#include "platform/hid/report_descriptor.h"
#include "platform/hid/udev_ptr.h"
#include "platform/log.h"
#include "platform/read_all.h"
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace zantor::hid {
namespace {

constexpr std::size_t kMaxDescriptorBytes = 4096; // HID_MAX_DESCRIPTOR_SIZE

std::string syspathOf(const std::string& path) {
    return path.substr(0, path.rfind('#'));
}

// HID_ID=0003:000018F8:00001086 (bus, vendor, product).
std::optional<HidAttributes> parseHidId(const char* hidId) {
    unsigned bus = 0, vendor = 0, product = 0;
    if (!hidId || std::sscanf(hidId, "%x:%x:%x", &bus, &vendor, &product) != 3 || vendor > 0xFFFF ||
        product > 0xFFFF)
        return std::nullopt;
    return HidAttributes{std::uint16_t(vendor), std::uint16_t(product)};
}

// The descriptor is binary with zero bytes, so it is read as a file and not as a sysattr.
Result<std::vector<std::uint8_t>> readDescriptor(const std::string& hidSyspath) {
    const std::string file = hidSyspath + "/report_descriptor";
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return Error{errno, "cannot read " + file + ": " + std::strerror(errno)};
    auto bytes = readAll(fd.get(), kMaxDescriptorBytes);
    if (!bytes)
        return Error{bytes.error().code, "cannot read " + file + ": " + bytes.error().message};
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

// The physical device of a node: its USB device, so the nodes of its interfaces count as one;
// its HID device or itself on other buses. A node's events are settled by it, too.
udev_device* physicalDeviceOf(udev_device* node) {
    for (const auto& [subsystem, type] :
         {std::pair<const char*, const char*>{"usb", "usb_device"}, {"hid", nullptr}})
        if (udev_device* parent =
                udev_device_get_parent_with_subsystem_devtype(node, subsystem, type))
            if (udev_device_get_syspath(parent))
                return parent;
    return node;
}

std::string syspathText(udev_device* device) {
    const char* syspath = udev_device_get_syspath(device);
    return syspath ? syspath : "";
}

// The USB serial number; on other buses what the HID device tells as its unique id.
std::string serialOf(udev_device* physical, udev_device* hid) {
    const char* serial = udev_device_get_sysattr_value(physical, "serial");
    if (!serial || !*serial)
        serial = udev_device_get_property_value(hid, "HID_UNIQ");
    return serial ? serial : "";
}

} // namespace

struct HidrawBackend::Udev {
    UdevPtr context;
    UdevMonitorPtr monitor; // created first, so no change between a listing and it is lost
};

HidrawBackend::HidrawBackend() : udev_(std::make_unique<Udev>()) {
    udev_->context.reset(udev_new());
    if (!udev_->context) {
        monitorError_ = Error{errno, "cannot reach udev"};
        return;
    }
    // "udev" rather than "kernel": its events come after the rules ran, so the node exists
    // and carries the user's access rights by then.
    auto& monitor = udev_->monitor;
    monitor.reset(udev_monitor_new_from_netlink(udev_->context.get(), "udev"));
    if (!monitor ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor.get()) < 0) {
        monitorError_ = Error{errno, "cannot watch hidraw devices through udev"};
        monitor.reset();
        return;
    }
    // An epoll descriptor polls readable while one of its descriptors does.
    notifications_.reset(::epoll_create1(EPOLL_CLOEXEC));
    for (const int fd : {udev_monitor_get_fd(monitor.get()), settle_.fd()}) {
        epoll_event watch{.events = EPOLLIN, .data = {.fd = fd}};
        if (fd >= 0 && notifications_.valid() &&
            ::epoll_ctl(notifications_.get(), EPOLL_CTL_ADD, fd, &watch) != 0) {
            logDebug("devices are not rescanned once settled: %s", std::strerror(errno));
            notifications_.reset();
        }
    }
}

HidrawBackend::~HidrawBackend() = default;

std::vector<std::optional<HidInterface>> HidrawBackend::enumerate() {
    std::vector<std::optional<HidInterface>> result;
    if (!udev_->context)
        return result;
    UdevEnumeratePtr enumerator(udev_enumerate_new(udev_->context.get()));
    if (!enumerator || udev_enumerate_add_match_subsystem(enumerator.get(), "hidraw") < 0 ||
        udev_enumerate_scan_devices(enumerator.get()) < 0)
        return result;
    std::set<std::string> listed;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerator.get())) {
        const char* syspath = udev_list_entry_get_name(entry);
        listed.insert(syspath);
        if (removedNode(syspath))
            continue; // its removal was told; sysfs has not caught up yet
        const auto described = describeNode(syspath);
        if (described.empty())
            result.push_back(std::nullopt); // listed, then gone before it could be read
        for (const Described& d : described)
            result.push_back(d.interface);
        remember(described);
    }
    // A removed node no longer listed cannot come back under its syspath but with an "add".
    std::lock_guard lock(mutex_);
    std::erase_if(removed_, [&](const std::string& syspath) { return !listed.contains(syspath); });
    return result;
}

bool HidrawBackend::removedNode(const std::string& syspath) {
    std::lock_guard lock(mutex_);
    return removed_.contains(syspath);
}

std::vector<HidrawBackend::Described> HidrawBackend::describeNode(const char* syspath) {
    UdevDevicePtr device(udev_device_new_from_syspath(udev_->context.get(), syspath));
    if (!device)
        return {};
    const char* node = udev_device_get_devnode(device.get());
    // The parent belongs to the device and is not unreferenced on its own.
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device.get(), "hid", nullptr);
    if (!node || !hid)
        return {};

    HidrawCollection base;
    base.node = node;
    base.attributes = parseHidId(udev_device_get_property_value(hid, "HID_ID"));
    udev_device* physical = physicalDeviceOf(device.get());
    const std::string deviceSyspath = syspathText(physical);
    const std::string serial = serialOf(physical, hid);
    auto unknownCaps = [&](const std::string& note) {
        HidInterface interface {
            std::string(syspath) + "#0", base.node, base.attributes, {}, note, deviceSyspath, serial
        };
        return std::vector<Described>{{interface, base}};
    };
    auto descriptor = readDescriptor(udev_device_get_syspath(hid));
    if (!descriptor)
        return unknownCaps(descriptor.error().message);
    auto parsed = parseReportDescriptor(*descriptor);
    if (!parsed)
        return unknownCaps(parsed.error().message);
    if (parsed->collections.empty())
        return unknownCaps("the report descriptor declares no collection");

    std::vector<Described> result;
    for (std::size_t i = 0; i < parsed->collections.size(); ++i) {
        const TopLevelCollection& tlc = parsed->collections[i];
        HidrawCollection collection = base;
        collection.caps = tlc.caps;
        collection.inputReportIds = tlc.inputReportIds;
        collection.numbered = parsed->numbered;
        HidInterface interface {
            std::string(syspath) + "#" + std::to_string(i), base.node, base.attributes, tlc.caps,
                {}, deviceSyspath, serial
        };
        result.push_back({std::move(interface), std::move(collection)});
    }
    return result;
}

void HidrawBackend::remember(const std::vector<Described>& interfaces) {
    std::lock_guard lock(mutex_);
    for (const Described& d : interfaces)
        known_[d.interface.path] = d.collection;
}

Result<std::unique_ptr<HidHandle>> HidrawBackend::open(const std::string& path, OpenMode mode) {
    HidrawCollection collection;
    {
        std::lock_guard lock(mutex_);
        auto it = known_.find(path);
        if (it == known_.end())
            return Error{ENOENT, "no HID interface " + path};
        collection = it->second;
    }
    // hidraw numbers are reused: make sure the node still belongs to the device listed.
    if (removedNode(syspathOf(path)) || currentNode(syspathOf(path)) != collection.node)
        return Error{ENODEV, "cannot open " + collection.node + ": the device is gone"};
    return HidrawHandle::open(collection, mode);
}

bool HidrawBackend::attached(const std::string& path) {
    std::string node;
    {
        std::lock_guard lock(mutex_);
        const auto it = known_.find(path);
        if (it == known_.end() || removed_.contains(syspathOf(path)))
            return false;
        node = it->second.node;
    }
    return currentNode(syspathOf(path)) == node;
}

std::string HidrawBackend::currentNode(const std::string& syspath) {
    UdevDevicePtr device(udev_device_new_from_syspath(udev_->context.get(), syspath.c_str()));
    const char* node = device ? udev_device_get_devnode(device.get()) : nullptr;
    return node ? node : "";
}

Status HidrawBackend::registerNotifications() {
    if (!udev_->monitor)
        return monitorError_;
    std::lock_guard lock(mutex_);
    registered_ = true;
    return Ok{};
}

int HidrawBackend::notificationFd() const {
    if (notifications_.valid())
        return notifications_.get();
    return udev_->monitor ? udev_monitor_get_fd(udev_->monitor.get()) : -1;
}

std::vector<DeviceChange> HidrawBackend::takeNotifications() {
    std::vector<DeviceChange> changes;
    if (!udev_->monitor)
        return changes;
    // The monitor socket is non-blocking: receive until it is drained.
    while (UdevDevicePtr device{udev_monitor_receive_device(udev_->monitor.get())}) {
        auto more = changesOf(device.get());
        changes.insert(changes.end(), more.begin(), more.end());
        const char* action = udev_device_get_action(device.get());
        const char* syspath = udev_device_get_syspath(device.get());
        if (action && syspath && std::string_view(action) != "remove")
            settle_.restart(syspathText(physicalDeviceOf(device.get())), syspath);
    }
    // Taken after the queue is drained: a device with an event in it is not due yet.
    for (std::string& node : settle_.takeSettled())
        changes.push_back({DeviceEvent::Settled, {true, std::move(node)}});
    std::lock_guard lock(mutex_);
    if (!registered_)
        changes.clear();
    return changes;
}

std::vector<DeviceChange> HidrawBackend::changesOf(udev_device* device) {
    const char* action = udev_device_get_action(device);
    const char* syspath = udev_device_get_syspath(device);
    if (!action || !syspath)
        return {};
    const std::string_view what = action;
    std::vector<DeviceChange> changes;
    if (what == "add") {
        {
            std::lock_guard lock(mutex_);
            removed_.erase(syspath);
        }
        const auto described = describeNode(syspath);
        remember(described);
        for (const Described& d : described)
            changes.push_back({DeviceEvent::Arrival, {true, d.interface.path}});
        if (described.empty())
            changes.push_back({DeviceEvent::Arrival, {true, syspath}});
    } else if (what == "remove") {
        // A removed node can no longer be read: its interfaces are the ones seen before.
        std::lock_guard lock(mutex_);
        removed_.insert(syspath);
        for (auto it = known_.begin(); it != known_.end();) {
            if (syspathOf(it->first) == syspath) {
                changes.push_back({DeviceEvent::RemoveComplete, {true, it->first}});
                it = known_.erase(it);
            } else {
                ++it;
            }
        }
        if (changes.empty())
            changes.push_back({DeviceEvent::RemoveComplete, {true, syspath}});
    } else if (what == "change") {
        changes.push_back({DeviceEvent::TreeChanged, {true, syspath}});
    } else {
        changes.push_back({DeviceEvent::Other, {true, syspath}});
    }
    return changes;
}

std::optional<bool> udevTagged(const std::string& interfacePath, const char* tag) {
    const UdevPtr udev(udev_new());
    if (!udev)
        return std::nullopt;
    const UdevDevicePtr device(
        udev_device_new_from_syspath(udev.get(), syspathOf(interfacePath).c_str()));
    if (!device)
        return std::nullopt;
    return udev_device_has_tag(device.get(), tag) != 0;
}

} // namespace zantor::hid
