#pragma once

#include "platform/hid/hid_backend.h"
#include "protocol/clock.h"

#include <chrono>
#include <memory>
#include <ostream>
#include <span>
#include <string>

namespace zantor::device {

// "12.345 > 07 10 01 01 00 00 00 00": milliseconds since the start with three decimals, '>'
// for a report sent or '<' for one received, the bytes in upper-case hex.
std::string traceLine(std::chrono::nanoseconds sinceStart, char direction,
                      std::span<const std::uint8_t> bytes);

// Passes everything to another backend and prints a trace line for every feature report
// sent and every input report read through the handles it opens.
class TracingBackend final : public hid::HidBackend {
public:
    TracingBackend(std::unique_ptr<hid::HidBackend> inner, const protocol::Clock& clock,
                   protocol::Clock::TimePoint start, std::ostream& out);
    ~TracingBackend() override;

    std::vector<std::optional<hid::HidInterface>> enumerate() override;
    Result<std::unique_ptr<hid::HidHandle>> open(const std::string& path,
                                                 hid::OpenMode mode) override;
    bool attached(const std::string& path) override;
    Status registerNotifications() override;
    int notificationFd() const override;
    std::vector<hid::DeviceChange> takeNotifications() override;

    // A line of the trace's own, untimed (how a worker thread runs), from any thread.
    void note(const std::string& line);

private:
    struct Sink;
    class Handle;
    std::unique_ptr<hid::HidBackend> inner_;
    std::shared_ptr<Sink> sink_;
};

} // namespace zantor::device
