#pragma once

#include "platform/hid/hid_backend.h"
#include "platform/unique_fd.h"
#include "protocol/clock.h"
#include "simulator/simulated_mouse_state.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zantor::simulator {

// An in-process mouse behind the HID interface: vendor 0x18F8, its two vendor collections
// (0xFF00 with 8-byte input report 6, 0xFF01 with 8-byte feature report 7). It takes every
// command into its state, keeps a time-stamped trace of the reports both ways, reports button
// presses as the mouse does, and can be unplugged and plugged again. Every plug-in gives the
// interfaces new paths, as a real attach does. The trace keeps the latest 100000 reports.
class SimulatedMouse final : public hid::HidBackend {
public:
    struct Options {
        std::uint16_t productId = 0x1086;
        bool withCommandCollection = true; // the 0xFF01 collection
        int openError = 0; // errno for every open to read or write (EACCES: no permission)
        std::string serial = "SIMULATED";
    };
    struct TraceEntry {
        std::chrono::nanoseconds time; // since the mouse was created
        char direction;                // '>' to the mouse, '<' from the mouse
        std::vector<std::uint8_t> bytes;
        bool operator==(const TraceEntry&) const = default;
    };

    explicit SimulatedMouse(const protocol::Clock& clock) : SimulatedMouse(clock, Options{}) {}
    SimulatedMouse(const protocol::Clock& clock, Options options);
    ~SimulatedMouse() override;

    std::vector<std::optional<hid::HidInterface>> enumerate() override;
    bool attached(const std::string& path) override;
    Result<std::unique_ptr<hid::HidHandle>> open(const std::string& path,
                                                 hid::OpenMode mode) override;
    Status registerNotifications() override;
    int notificationFd() const override;
    std::vector<hid::DeviceChange> takeNotifications() override;

    void pressButton(int deviceButton);
    void releaseButton(int deviceButton);
    // Sends any input report to the open readers, as the mouse would send it. Reports whose
    // id the event collection does not declare are dropped, as the kernel drops them.
    void injectInputReport(std::span<const std::uint8_t> report);

    void unplug();
    // Unplugs itself once it has taken `reports` more feature reports, as a cable pulled in the
    // middle of a push or a macro; 0 unplugs now.
    void unplugAfterReports(int reports);
    void plug();
    bool plugged() const;
    // From now on every feature report fails with this errno (EPIPE: the mouse stalls the
    // request), as a mouse that does not take what it is sent; 0 takes them again.
    void refuseReports(int error);

    // For tests of readers: waits until `count` reads are blocked waiting for a report.
    bool waitForBlockedReads(int count, std::chrono::milliseconds timeout) const;
    int openHandleCount() const;

    SimulatedMouseState state() const;
    std::vector<TraceEntry> trace() const;
    // The interface paths of the current attach: event collection, command collection.
    std::string eventPath() const;
    std::string commandPath() const;

private:
    struct Core;
    class Handle;
    std::shared_ptr<Core> core_;
};

} // namespace zantor::simulator
