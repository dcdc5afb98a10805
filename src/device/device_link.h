#pragma once

#include "device/mouse_list.h"
#include "platform/hid/hid_backend.h"
#include "protocol/command_sender.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::device {

inline constexpr std::uint16_t VENDOR_ID = 0x18F8;
inline constexpr std::array<std::uint16_t, 2> PRODUCT_IDS{0x1086, 0x0FC0};
inline constexpr std::uint16_t kReadUsagePage = 0xFF00;  // events, input report 6
inline constexpr std::uint16_t kWriteUsagePage = 0xFF01; // commands, feature report 7
inline constexpr std::uint16_t kVendorUsage = 0x0001;
inline constexpr int SCAN_LIMIT = 100;

// True for the vendor and either product id of the mouse.
bool isMouse(const hid::HidAttributes& attributes);
// True for the mouse's vendor collection of that usage page (kReadUsagePage, kWriteUsagePage).
bool isVendorCollection(const hid::HidCaps& caps, std::uint16_t usagePage);

// The report as a command collection takes it: its first `length` bytes, zero-padded when the
// collection declares more than it holds.
std::vector<std::uint8_t> commandBytes(std::span<const std::uint8_t> report, std::size_t length);

enum class DeviceChangeOutcome {
    None,
    Arrived,
    Removed,
    Unreachable, // the mouse has settled but stays closed: openFailures() says why
};

// An interface of the mouse that the latest scan could not open, and why.
struct OpenFailure {
    std::string path;
    std::string node;
    hid::OpenMode mode;
    Error error;
};

// The connection to the mouse: finds it among the HID interfaces, opens its event collection
// for reading and its command collection for writing, and follows its arrival and removal.
// Scan, OnDeviceChange and IsOwnDevice belong to one thread (the window's); SendCommand may be
// called from any thread; ReadEvent and eventBuffer belong to one reader thread.
// The backend must outlive the link, and the reader thread must be joined before the link
// goes away.
class DeviceLink final : public protocol::CommandSink {
public:
    explicit DeviceLink(hid::HidBackend& backend) : backend_(backend) {}

    // Looks through the first SCAN_LIMIT interfaces for the mouse and opens its two vendor
    // collections; true when an interface of the mouse was seen, opened or not. Of several
    // mice it takes the one chosen, else the first listed with both collections, else the
    // first listed; and only that mouse's collections. The
    // link is connected only once both collections are open: the mouse's nodes may arrive one after
    // the other, and access to them may come later than the nodes. The handles of the
    // previous connection are released; a read blocked on the old event handle is woken and
    // fails, and the handle closes once that read has returned.
    bool Scan();

    // Which mouse the next scans take (a value namesMouse accepts); empty: the first listed.
    // A choice that names no mouse plugged in leaves the link without one.
    void choose(std::string choice);
    std::string choice() const;
    // The mouse the latest scan that saw one took.
    MouseEntry mouse() const;

    // True for a broadcast about a device interface named like the mouse's path, in any case.
    bool IsOwnDevice(const hid::DeviceBroadcast& broadcast) const;

    // Sends the first FeatureReportByteLength bytes of the report (zero-padded when the
    // collection declares more than it holds). False when no command handle is open or the
    // system refused the report (the reason goes to the debug log and lastSendFailure()).
    [[nodiscard]] bool SendCommand(std::span<const std::uint8_t> report) override;
    std::string lastSendFailure() const;

    // Blocks for one event report into eventBuffer(); false when no event handle is open, the
    // read failed (the mouse went away) or shutdown() was called. A read or send that finds the
    // mouse gone ends the connection at once; the next processNotifications tells it as
    // Removed, unless a removal of the mouse tells it first.
    bool ReadEvent();
    const std::vector<std::uint8_t>& eventBuffer() const { return eventBuffer_; }
    // The connection() the report in eventBuffer() came from.
    std::uint32_t eventConnection() const { return eventConnection_; }

    DeviceChangeOutcome OnDeviceChange(hid::DeviceEvent event, const hid::DeviceBroadcast& data);
    // Takes the broadcasts waiting at the backend and applies them: removals in order, then
    // one scan for all the arrivals and changes among them, once the queue is drained, so it
    // sees every node the queue told of. One outcome for each removal, one for the scan. A
    // connection whose collections are no longer attached ends before the scan (a Removed
    // outcome), whether or not a removal named it: the node may go before its removal is told,
    // and a scan would otherwise leave the next mouse unopened behind it.
    std::vector<DeviceChangeOutcome> processNotifications();

    // Both collections of the mouse are open and it has not been removed since.
    bool connected() const { return connected_.load(); }
    // The latest scan saw an interface of the mouse, whether it could open it or not.
    bool mouseSeen() const { return mouseSeen_.load(); }
    // Changes with every scan and every removal of the mouse: what a connection started keeps
    // to itself (a macro played on it) ends when this changes.
    std::uint32_t connection() const { return connection_.load(std::memory_order_acquire); }

    // While one lives, the sends its thread makes through this link go to the given
    // connection only: once that connection has ended, they fail rather than reach the mouse
    // that is there now. Checked under the same lock as the handle is taken.
    class SendPin {
    public:
        SendPin(const DeviceLink& link, std::uint32_t connection);
        ~SendPin();
        SendPin(const SendPin&) = delete;
        SendPin& operator=(const SendPin&) = delete;

    private:
        const DeviceLink* previousLink_;
        std::uint32_t previousConnection_;
    };

    // Blocks until connection() is no longer `seen` (a scan or a removal); false once shutdown()
    // was called. No timer: a reader without a mouse sleeps until the mouse comes or goes.
    bool waitForConnectionChange(std::uint32_t seen) const;

    // Wakes a read blocked in ReadEvent and a waitForConnectionChange; every later ReadEvent
    // fails at once.
    void shutdown();

    std::string devicePath() const;
    bool readOpen() const;
    bool writeOpen() const;
    hid::HidCaps readCaps() const;
    hid::HidCaps writeCaps() const;
    std::vector<OpenFailure> openFailures() const;

    // Receives what would otherwise go unreported (failed sends); called from the sending
    // thread, so it must be safe to call from several threads. Without one, the program's
    // debug log gets it.
    void setDebugLog(std::function<void(std::string_view)> log);

private:
    struct Connection;
    // Which mouse a scan takes: its USB device (none: the first listed that is a mouse), among
    // the first `limit` interfaces (0 when the choice names no mouse plugged in).
    struct Target {
        std::size_t limit = 0;
        std::optional<std::string> device;
    };
    Target chooseTarget(const std::vector<MouseEntry>& mice, std::size_t listed) const;
    // Opens the target's collections; the connection is not the link's until swapIn.
    Connection openTarget(const std::vector<std::optional<hid::HidInterface>>& interfaces,
                          const std::vector<MouseEntry>& mice, Target target);
    void swapIn(Connection next);

    void debug(std::string_view message) const;
    // Ends the connection of the latest scan; Removed the first time for that scan. The
    // handles stay: reads and sends on them fail until the next scan replaces them.
    DeviceChangeOutcome endConnection();
    // A read or send on `connection` found the mouse gone (any thread).
    void dropGone(std::uint32_t connection, const Error& error);
    // Removed for a connection ended by dropGone and not told yet.
    std::optional<DeviceChangeOutcome> takeUntoldEnd();
    bool collectionsAttached();

    hid::HidBackend& backend_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> mouseSeen_{false};
    std::atomic<std::uint32_t> connection_{0};

    mutable std::mutex mutex_; // guards everything below but eventBuffer_
    mutable std::condition_variable connectionChanged_;
    bool stopping_ = false;
    std::shared_ptr<hid::HidHandle> readHandle_, writeHandle_;
    std::vector<std::unique_ptr<hid::HidHandle>> queryHandles_;
    hid::HidCaps readCaps_, writeCaps_;
    std::string devicePath_;
    std::vector<std::string> openPaths_; // of the collections the connection opened
    bool removalTold_ = false;           // the connection's end was told as Removed
    bool endedUntold_ = false;           // dropGone ended it, and nobody was told yet
    std::string choice_;
    MouseEntry mouse_;
    std::vector<OpenFailure> openFailures_;
    std::function<void(std::string_view)> debugLog_;
    std::string lastSendFailure_;

    std::vector<std::uint8_t> eventBuffer_;
    std::uint32_t eventConnection_ = 0;
};

} // namespace zantor::device
