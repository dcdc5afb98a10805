/*
 * Wraps another HID backend so that each feature report sent and each input report read through
 * its handles is written as one timed hex line. The backend and every handle it opens share one
 * Sink, which holds the clock, the start time and the output stream. Every other call passes
 * straight through to the inner backend.
 */
#include "device/tracing_backend.h"

#include <cstdio>
#include <mutex>

namespace zantor::device {

std::string traceLine(std::chrono::nanoseconds sinceStart, char direction,
                      std::span<const std::uint8_t> bytes) {
    char number[32];
    // 12,345,678 ns since the start is 12.345678 ms, printed as "12.346".
    std::snprintf(number, sizeof number, "%.3f",
                  std::chrono::duration<double, std::milli>(sinceStart).count());
    std::string line = number;
    line += ' ';
    line += direction;
    for (std::uint8_t b : bytes) {
        // Three characters and the terminator: a space and two hex digits, so 0x7 gives " 07".
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", b);
        line += hex;
    }
    return line;
}

// Lines come from the threads that send and read; one line is written at a time.
struct TracingBackend::Sink {
    Sink(const protocol::Clock& c, protocol::Clock::TimePoint s, std::ostream& o)
        : clock(c), start(s), out(o) {}

    const protocol::Clock& clock;
    protocol::Clock::TimePoint start;
    std::ostream& out;
    // Serialises whole lines from the sending and reading threads so they do not interleave. The
    // flush after each line puts it out at once.
    std::mutex mutex;

    void print(char direction, std::span<const std::uint8_t> bytes) {
        write(traceLine(clock.now() - start, direction, bytes));
    }
    void write(const std::string& line) {
        std::lock_guard lock(mutex);
        out << line << '\n';
        out.flush();
    }
};

class TracingBackend::Handle final : public hid::HidHandle {
public:
    Handle(std::unique_ptr<hid::HidHandle> inner, std::shared_ptr<Sink> sink)
        : inner_(std::move(inner)), sink_(std::move(sink)) {}

    Result<hid::HidAttributes> attributes() override { return inner_->attributes(); }
    Result<hid::HidCaps> capabilities() override { return inner_->capabilities(); }

    Status sendFeatureReport(std::span<const std::uint8_t> report) override {
        // The line is written before the send, so a report is traced even when the send fails.
        sink_->print('>', report);
        return inner_->sendFeatureReport(report);
    }

    Result<std::size_t> readInputReport(std::span<std::uint8_t> buffer) override {
        auto read = inner_->readInputReport(buffer);
        // Only a successful read is traced, and only the bytes it returned, not the whole buffer.
        if (read)
            sink_->print('<', buffer.first(*read));
        return read;
    }

    void interrupt() override { inner_->interrupt(); }

private:
    std::unique_ptr<hid::HidHandle> inner_;
    // Shared with the backend and every other handle, so the sink stays alive as long as any of
    // them holds it.
    std::shared_ptr<Sink> sink_;
};

TracingBackend::TracingBackend(std::unique_ptr<hid::HidBackend> inner, const protocol::Clock& clock,
                               protocol::Clock::TimePoint start, std::ostream& out)
    : inner_(std::move(inner)), sink_(std::make_shared<Sink>(clock, start, out)) {}

TracingBackend::~TracingBackend() = default;

std::vector<std::optional<hid::HidInterface>> TracingBackend::enumerate() {
    return inner_->enumerate();
}

bool TracingBackend::attached(const std::string& path) {
    return inner_->attached(path);
}

Result<std::unique_ptr<hid::HidHandle>> TracingBackend::open(const std::string& path,
                                                             hid::OpenMode mode) {
    auto handle = inner_->open(path, mode);
    // An open error is returned as is; only a handle that opened gets the tracing wrapper.
    if (!handle)
        return handle.error();
    return std::unique_ptr<hid::HidHandle>(new Handle(std::move(*handle), sink_));
}

Status TracingBackend::registerNotifications() {
    return inner_->registerNotifications();
}
int TracingBackend::notificationFd() const {
    return inner_->notificationFd();
}
std::vector<hid::DeviceChange> TracingBackend::takeNotifications() {
    return inner_->takeNotifications();
}

// Written as given, with no time or direction.
void TracingBackend::note(const std::string& line) {
    sink_->write(line);
}

} // namespace zantor::device
