#pragma once

#include "device/device_link.h"
#include "platform/hid/hid_backend.h"
#include "protocol/command_sender.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zantor::device {

// A mouse besides the link's that did not take a push: its label and why.
struct OtherMouseFailure {
    std::string mouse; // mouseLabel()
    int failedSends = 0;
    std::string lastFailure;
};

// The mice plugged in besides the one the link works on. They share its configurations, so a
// push sends each of them the same reports, through the command collection opened here for the
// push's length.
class OtherMice final : public protocol::CommandSink {
public:
    OtherMice(hid::HidBackend& backend, const DeviceLink& link);

    bool empty() const { return mice_.empty(); }
    // To each of them; true when every one took it.
    [[nodiscard]] bool SendCommand(std::span<const std::uint8_t> report) override;
    // The mice that did not take every report, in listed order.
    std::vector<OtherMouseFailure> failures() const;

private:
    struct Mouse {
        std::string label;
        std::unique_ptr<hid::HidHandle> handle; // null when it could not be opened
        std::size_t length = 0;
        int failedSends = 0;
        std::string lastFailure;
    };
    std::vector<Mouse> mice_;
};

} // namespace zantor::device
