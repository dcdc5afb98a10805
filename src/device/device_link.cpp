#include "device/device_link.h"

#include "platform/log.h"
#include "platform/text.h"

#include <algorithm>
#include <optional>

namespace zantor::device {
namespace {

// The pin of this thread: which link, and the connection its sends are kept to.
thread_local const DeviceLink* pinnedLink = nullptr;
thread_local std::uint32_t pinnedConnection = 0;

} // namespace

bool isVendorCollection(const hid::HidCaps& caps, std::uint16_t usagePage) {
    return caps.usagePage == usagePage && caps.usage == kVendorUsage;
}

bool isMouse(const hid::HidAttributes& attributes) {
    return attributes.vendorId == VENDOR_ID && std::find(PRODUCT_IDS.begin(), PRODUCT_IDS.end(),
                                                         attributes.productId) != PRODUCT_IDS.end();
}

std::vector<std::uint8_t> commandBytes(std::span<const std::uint8_t> report, std::size_t length) {
    std::vector<std::uint8_t> bytes(length, 0);
    std::copy_n(report.begin(), std::min(length, report.size()), bytes.begin());
    return bytes;
}

// A connection built aside by a scan, swapped in whole at its end, so that a concurrent send
// or read sees either the old connection or the new one, never a half of each.
struct DeviceLink::Connection {
    std::shared_ptr<hid::HidHandle> read, write;
    std::vector<std::unique_ptr<hid::HidHandle>> queries;
    hid::HidCaps readCaps, writeCaps;
    std::string path;
    std::vector<std::string> openPaths;
    std::vector<OpenFailure> failures;
    bool found = false;
    MouseEntry mouse;
};

bool DeviceLink::Scan() {
    const auto interfaces = backend_.enumerate();
    const auto mice = listMice(interfaces);
    const Target target = chooseTarget(mice, interfaces.size());
    Connection next = openTarget(interfaces, mice, target);
    const bool found = next.found;
    swapIn(std::move(next));
    mouseSeen_ = found;
    return found;
}

DeviceLink::Target DeviceLink::chooseTarget(const std::vector<MouseEntry>& mice,
                                            std::size_t listed) const {
    Target target{std::min(listed, std::size_t(SCAN_LIMIT)), std::nullopt};
    // The collections of one mouse only: of two mice plugged in, a connection never reads
    // from one and sends to the other.
    if (const std::string chosen = choice(); !chosen.empty()) {
        const auto named = miceNamed(mice, chosen);
        if (named.empty())
            target.limit = 0;
        else
            target.device = named.front().device;
    } else if (const auto whole = std::find_if(mice.begin(), mice.end(), offersBothCollections);
               whole != mice.end()) {
        // A mouse whose nodes are still arriving, or half gone, waits behind a whole one.
        target.device = whole->device;
    }
    return target;
}

DeviceLink::Connection
DeviceLink::openTarget(const std::vector<std::optional<hid::HidInterface>>& interfaces,
                       const std::vector<MouseEntry>& mice, Target target) {
    Connection next;
    for (std::size_t index = 0; index < target.limit; ++index) {
        if (!interfaces[index])
            continue;
        const hid::HidInterface& candidate = *interfaces[index];
        if (target.device && candidate.device != *target.device)
            continue; // another mouse's node: not even opened
        auto query = backend_.open(candidate.path, hid::OpenMode::Query);
        if (!query)
            continue;
        auto attributes = (*query)->attributes();
        if (!attributes || !isMouse(*attributes))
            continue;

        target.device = candidate.device;
        next.found = true;
        next.path = candidate.path;
        if (auto registered = backend_.registerNotifications(); !registered)
            debug("device notifications unavailable: " + registered.error().message);

        auto openAs = [&](hid::OpenMode mode) -> std::shared_ptr<hid::HidHandle> {
            auto handle = backend_.open(candidate.path, mode);
            if (handle) {
                next.openPaths.push_back(candidate.path);
                return std::move(*handle);
            }
            // A node gone since it was listed is no access to ask for: its removal follows.
            if (hid::meansDeviceGone(handle.error().code))
                debug("scan: " + handle.error().message);
            else
                next.failures.push_back({candidate.path, candidate.node, mode, handle.error()});
            return nullptr;
        };
        if (auto caps = (*query)->capabilities()) {
            if (isVendorCollection(*caps, kReadUsagePage)) {
                next.readCaps = *caps;
                next.read = openAs(hid::OpenMode::Read);
            }
            if (isVendorCollection(*caps, kWriteUsagePage)) {
                next.writeCaps = *caps;
                next.write = openAs(hid::OpenMode::Write);
            }
        }
        // The query handle stays open for as long as this connection lasts.
        next.queries.push_back(std::move(*query));
        if (next.read && next.write)
            break;
    }
    if (next.found) {
        const auto listed = std::find_if(mice.begin(), mice.end(), [&](const MouseEntry& m) {
            return m.device == *target.device;
        });
        next.mouse = listed != mice.end() ? *listed : MouseEntry{*target.device, {}, {}, {}};
    }
    return next;
}

void DeviceLink::swapIn(Connection next) {
    std::shared_ptr<hid::HidHandle> oldRead, oldWrite;
    std::vector<std::unique_ptr<hid::HidHandle>> oldQueries;
    {
        std::lock_guard lock(mutex_);
        oldRead = std::exchange(readHandle_, std::move(next.read));
        oldWrite = std::exchange(writeHandle_, std::move(next.write));
        oldQueries = std::exchange(queryHandles_, std::move(next.queries));
        readCaps_ = next.readCaps;
        writeCaps_ = next.writeCaps;
        if (next.found) {
            devicePath_ = std::move(next.path);
            mouse_ = std::move(next.mouse);
            removalTold_ = false;
            endedUntold_ = false; // an end not told yet is followed by this scan's news
        }
        openPaths_ = std::move(next.openPaths);
        openFailures_ = std::move(next.failures);
        connected_ = readHandle_ && writeHandle_;
        connection_.fetch_add(1, std::memory_order_release);
    }
    connectionChanged_.notify_all();
    // A reader still inside a read on the old handle holds its own reference: it is woken
    // here and the handle closes when that read returns.
    if (oldRead)
        oldRead->interrupt();
}

bool DeviceLink::IsOwnDevice(const hid::DeviceBroadcast& broadcast) const {
    std::lock_guard lock(mutex_);
    return broadcast.isInterface && namesEqual(broadcast.name, devicePath_);
}

bool DeviceLink::SendCommand(std::span<const std::uint8_t> report) {
    std::shared_ptr<hid::HidHandle> handle;
    std::size_t length = 0;
    std::uint32_t connection = 0;
    {
        std::lock_guard lock(mutex_);
        handle = writeHandle_;
        length = writeCaps_.featureReportByteLength;
        connection = connection_.load();
        if (pinnedLink == this && pinnedConnection != connection_.load()) {
            lastSendFailure_ = "the mouse this report was meant for is gone";
            return false;
        }
        if (!handle)
            lastSendFailure_ = "the mouse's command collection is not open";
    }
    if (!handle)
        return false;
    if (auto sent = handle->sendFeatureReport(commandBytes(report, length)); !sent) {
        {
            std::lock_guard lock(mutex_);
            lastSendFailure_ = sent.error().message;
        }
        debug("command report not sent: " + sent.error().message);
        if (hid::meansDeviceGone(sent.error().code))
            dropGone(connection, sent.error());
        return false;
    }
    return true;
}

std::string DeviceLink::lastSendFailure() const {
    std::lock_guard lock(mutex_);
    return lastSendFailure_;
}

bool DeviceLink::ReadEvent() {
    std::shared_ptr<hid::HidHandle> handle;
    std::size_t length = 0;
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || !readHandle_)
            return false;
        handle = readHandle_;
        length = readCaps_.inputReportByteLength;
        eventConnection_ = connection_.load(std::memory_order_relaxed);
    }
    if (length == 0)
        return false;
    eventBuffer_.resize(length);
    const auto read = handle->readInputReport(eventBuffer_);
    if (!read && hid::meansDeviceGone(read.error().code))
        dropGone(eventConnection_, read.error());
    return read.ok();
}

void DeviceLink::dropGone(std::uint32_t connection, const Error& error) {
    {
        std::lock_guard lock(mutex_);
        // A scan or a removal since then has dealt with it.
        if (connection_.load() != connection || !connected_)
            return;
        connected_ = false;
        endedUntold_ = true;
        connection_.fetch_add(1, std::memory_order_release);
    }
    connectionChanged_.notify_all();
    // Its removal may come late or never (a lost udev event): the next arrival is taken all
    // the same, as it is only while connected that arrivals are passed over.
    debug("the mouse is gone: " + error.message);
}

DeviceChangeOutcome DeviceLink::endConnection() {
    connected_ = false;
    bool told = false;
    {
        std::lock_guard lock(mutex_);
        connection_.fetch_add(1, std::memory_order_release);
        told = std::exchange(removalTold_, true);
        endedUntold_ = false;
    }
    connectionChanged_.notify_all();
    return told ? DeviceChangeOutcome::None : DeviceChangeOutcome::Removed;
}

std::optional<DeviceChangeOutcome> DeviceLink::takeUntoldEnd() {
    std::lock_guard lock(mutex_);
    if (!std::exchange(endedUntold_, false) || std::exchange(removalTold_, true))
        return std::nullopt;
    return DeviceChangeOutcome::Removed;
}

bool DeviceLink::collectionsAttached() {
    std::vector<std::string> paths;
    {
        std::lock_guard lock(mutex_);
        paths = openPaths_;
    }
    return std::all_of(paths.begin(), paths.end(),
                       [&](const std::string& path) { return backend_.attached(path); });
}

DeviceChangeOutcome DeviceLink::OnDeviceChange(hid::DeviceEvent event,
                                               const hid::DeviceBroadcast& data) {
    switch (event) {
    case hid::DeviceEvent::Arrival:
    case hid::DeviceEvent::TreeChanged:
    case hid::DeviceEvent::Settled:
        // Until both collections are open every change may be the part still missing: a
        // further node of the mouse, or the access to it given by a udev rule.
        if (connected_)
            return DeviceChangeOutcome::None;
        Scan();
        if (connected_)
            return DeviceChangeOutcome::Arrived;
        // Access a udev rule gives comes with the node or soon after it: only a mouse still
        // closed once its device has settled is worth telling.
        if (event == hid::DeviceEvent::Settled && mouseSeen_ && !openFailures().empty())
            return DeviceChangeOutcome::Unreachable;
        return DeviceChangeOutcome::None;
    case hid::DeviceEvent::RemoveComplete:
        if (!IsOwnDevice(data))
            return DeviceChangeOutcome::None;
        return endConnection();
    case hid::DeviceEvent::Other:
        break;
    }
    return DeviceChangeOutcome::None;
}

DeviceLink::SendPin::SendPin(const DeviceLink& link, std::uint32_t connection)
    : previousLink_(pinnedLink), previousConnection_(pinnedConnection) {
    pinnedLink = &link;
    pinnedConnection = connection;
}

DeviceLink::SendPin::~SendPin() {
    pinnedLink = previousLink_;
    pinnedConnection = previousConnection_;
}

std::vector<DeviceChangeOutcome> DeviceLink::processNotifications() {
    std::vector<DeviceChangeOutcome> outcomes;
    std::optional<hid::DeviceChange> scan; // a settled device's, when there is one
    std::vector<hid::DeviceChange> changes = backend_.takeNotifications();
    for (hid::DeviceChange& change : changes) {
        switch (change.event) {
        case hid::DeviceEvent::Arrival:
        case hid::DeviceEvent::TreeChanged:
        case hid::DeviceEvent::Settled:
            if (!scan || change.event == hid::DeviceEvent::Settled)
                scan = std::move(change);
            break;
        case hid::DeviceEvent::RemoveComplete:
        case hid::DeviceEvent::Other:
            outcomes.push_back(OnDeviceChange(change.event, change.data));
            break;
        }
    }
    // Taken after the removals, so a removal the backend has just been told of counts. While
    // connected, arrivals are passed over: a connection to a node that is gone would keep
    // the next mouse out for good.
    if (connected_ && !collectionsAttached()) {
        debug("the mouse's node is gone before its removal was told");
        if (const DeviceChangeOutcome ended = endConnection(); ended != DeviceChangeOutcome::None)
            outcomes.push_back(ended);
    }
    if (const auto ended = takeUntoldEnd())
        outcomes.push_back(*ended);
    if (scan)
        outcomes.push_back(OnDeviceChange(scan->event, scan->data));
    return outcomes;
}

bool DeviceLink::waitForConnectionChange(std::uint32_t seen) const {
    std::unique_lock lock(mutex_);
    connectionChanged_.wait(lock, [&] { return stopping_ || connection_.load() != seen; });
    return !stopping_;
}

void DeviceLink::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (readHandle_)
            readHandle_->interrupt();
    }
    connectionChanged_.notify_all();
}

void DeviceLink::choose(std::string choice) {
    std::lock_guard lock(mutex_);
    choice_ = std::move(choice);
}

std::string DeviceLink::choice() const {
    std::lock_guard lock(mutex_);
    return choice_;
}

MouseEntry DeviceLink::mouse() const {
    std::lock_guard lock(mutex_);
    return mouse_;
}

std::string DeviceLink::devicePath() const {
    std::lock_guard lock(mutex_);
    return devicePath_;
}

bool DeviceLink::readOpen() const {
    std::lock_guard lock(mutex_);
    return readHandle_ != nullptr;
}

bool DeviceLink::writeOpen() const {
    std::lock_guard lock(mutex_);
    return writeHandle_ != nullptr;
}

hid::HidCaps DeviceLink::readCaps() const {
    std::lock_guard lock(mutex_);
    return readCaps_;
}

hid::HidCaps DeviceLink::writeCaps() const {
    std::lock_guard lock(mutex_);
    return writeCaps_;
}

std::vector<OpenFailure> DeviceLink::openFailures() const {
    std::lock_guard lock(mutex_);
    return openFailures_;
}

void DeviceLink::setDebugLog(std::function<void(std::string_view)> log) {
    std::lock_guard lock(mutex_);
    debugLog_ = std::move(log);
}

void DeviceLink::debug(std::string_view message) const {
    std::function<void(std::string_view)> log;
    {
        std::lock_guard lock(mutex_);
        log = debugLog_;
    }
    if (log)
        log(message);
    else
        logDebug("%.*s", int(message.size()), message.data());
}

} // namespace zantor::device
