/*
 * Emulates the mouse behind the HID backend interface entirely in memory. All state lives in one
 * Core, held by a shared_ptr by the SimulatedMouse and by every Handle it opens, and guarded by
 * Core::mutex, so handles keep working (and fail cleanly) after the mouse is gone. Every plug-in
 * increments an attach number that enters the interface paths; handles remember the attach they
 * were opened on and fail with EIO once it changes or the cable is out. Button presses and
 * injected reports go through Core::deliver into the queues of read handles on the event
 * collection, and feature reports from write handles go through applyCommand into the mouse state;
 * both directions are recorded in the trace.
 */
#include "simulator/simulated_mouse.h"

#include "platform/hid/open_error.h"
#include "protocol/command_set.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

namespace zantor::simulator {
namespace {

constexpr std::uint16_t kVendor = 0x18F8;
constexpr std::uint16_t kReportLength = 8;    // report id and 7 data bytes, both ways
// Once a reader has 64 reports unread, further reports are dropped for that reader only.
constexpr std::size_t kReaderQueueLimit = 64; // as a hidraw reader's queue
// The trace is a ring: the 100001st report pushes out the oldest.
constexpr std::size_t kTraceLimit = 100000;   // the most recent reports are kept
constexpr int kEventCollection = 0;
constexpr int kCommandCollection = 1;
constexpr const char* kNode = "simulated";

// One per read handle; the Core holds it only by weak_ptr, so closing the handle ends delivery to
// it.
struct Reader {
    std::deque<std::vector<std::uint8_t>> queue;
    bool interrupted = false;
};

} // namespace

struct SimulatedMouse::Core {
    Core(const protocol::Clock& c, Options o) : clock(c), start(c.now()), options(o) {}

    const protocol::Clock& clock;
    const protocol::Clock::TimePoint start;
    const Options options;

    mutable std::mutex mutex;
    std::condition_variable changed;        // reports, interrupts, unplugging
    std::condition_variable readersChanged; // a read started waiting
    // Reads waiting in readInputReport now; waitForBlockedReads() watches it.
    int blockedReads = 0;
    int openHandles = 0;
    bool plugged = true;
    int refusal = 0;             // errno of every feature report
    int reportsUntilUnplug = -1; // feature reports taken before the cable is pulled; -1: never
    // Starts at 1 and grows with each plug(); a handle is alive only while it matches.
    unsigned attach = 1;
    SimulatedMouseState state;
    std::deque<TraceEntry> trace;
    // Each entry holds the attach the reader was opened on, so a reader of an earlier attach gets
    // nothing after a replug.
    std::vector<std::pair<unsigned, std::weak_ptr<Reader>>> readers; // by attach
    bool registered = false;
    // Changes broadcast since the last takeNotifications(); the eventfd counter signals that there
    // are some.
    std::vector<hid::DeviceChange> pending;
    UniqueFd notifyFd{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};

    int collections() const { return options.withCommandCollection ? 2 : 1; }

    // The device a plug-in gives; its collections' paths add "#collection".
    std::string device(unsigned attachNumber) const {
        // Attach 1 with the default product gives "simulated:18F8:1086.0001"; attach numbers above
        // 9999 take more digits and still fit in 48.
        char text[48];
        std::snprintf(text, sizeof text, "simulated:%04X:%04X.%04u", kVendor, options.productId,
                      attachNumber);
        return text;
    }
    // The event collection of attach 1 is ".0001#0", the command collection ".0001#1".
    std::string path(unsigned attachNumber, int collection) const {
        return device(attachNumber) + "#" + std::to_string(collection);
    }

    // The event collection declares only an input report length, any other collection only a
    // feature report length.
    hid::HidCaps caps(int collection) const {
        if (collection == kEventCollection)
            return {0xFF00, 0x0001, kReportLength, 0, 0};
        return {0xFF01, 0x0001, 0, 0, kReportLength};
    }

    bool alive(unsigned attachNumber) const { return plugged && attach == attachNumber; }

    // Called with the mutex held; the timestamp is the time since the mouse was created.
    void record(char direction, std::span<const std::uint8_t> bytes) {
        if (trace.size() == kTraceLimit)
            trace.pop_front();
        trace.push_back({clock.now() - start, direction, {bytes.begin(), bytes.end()}});
    }

    void deliver(std::span<const std::uint8_t> report) {
        // Nothing is recorded for a dropped report, so the trace holds only what readers could
        // have received.
        if (!plugged || report.empty() || report[0] != protocol::REPORT_ID_EVENT)
            return;
        record('<', report);
        for (auto& [readerAttach, weak] : readers) {
            auto reader = weak.lock();
            if (reader && readerAttach == attach && reader->queue.size() < kReaderQueueLimit)
                reader->queue.emplace_back(report.begin(), report.end());
        }
        // Readers of closed handles are pruned here and nowhere else.
        std::erase_if(readers, [](const auto& r) { return r.second.expired(); });
        changed.notify_all();
    }

    void pull() {
        if (!plugged)
            return;
        plugged = false;
        // Clears any countdown, so a later plug() does not carry an old unplugAfterReports() into
        // the new attach.
        reportsUntilUnplug = -1;
        // attach is not changed, so the removal names the paths the handles were opened on.
        broadcast(hid::DeviceEvent::RemoveComplete);
        // Wakes blocked reads so they see the unplug; a read still drains its queued reports
        // before it fails with EIO.
        changed.notify_all();
    }

    void broadcast(hid::DeviceEvent event) {
        // Changes before registerNotifications() are never queued.
        if (!registered)
            return;
        for (int c = 0; c < collections(); ++c)
            pending.push_back({event, {true, path(attach, c)}});
        const std::uint64_t one = 1;
        // A failed write only leaves the eventfd unsignalled; the change still sits in pending.
        [[maybe_unused]] ssize_t ignored = ::write(notifyFd.get(), &one, sizeof one);
    }
};

class SimulatedMouse::Handle final : public hid::HidHandle {
public:
    Handle(std::shared_ptr<Core> core, unsigned attach, int collection, hid::OpenMode mode)
        : core_(std::move(core)), attach_(attach), collection_(collection), mode_(mode) {
        // Only read handles get a Reader; Query and Write handles cannot read.
        if (mode_ != hid::OpenMode::Read)
            return;
        reader_ = std::make_shared<Reader>();
        // A read handle on the command collection has a Reader that never gets a report, so its
        // reads wait until an interrupt or an unplug.
        if (collection_ == kEventCollection) // the only collection with an input report
            core_->readers.emplace_back(attach_, reader_); // the core is locked by open()
    }

    // Locks the Core, so a Handle must not be destroyed while the Core mutex is held; open() did
    // the matching increment.
    ~Handle() override {
        std::lock_guard lock(core_->mutex);
        --core_->openHandles;
    }

    Result<hid::HidAttributes> attributes() override {
        std::lock_guard lock(core_->mutex);
        if (!core_->alive(attach_))
            return gone();
        return hid::HidAttributes{kVendor, core_->options.productId};
    }

    Result<hid::HidCaps> capabilities() override {
        std::lock_guard lock(core_->mutex);
        if (!core_->alive(attach_))
            return gone();
        return core_->caps(collection_);
    }

    Status sendFeatureReport(std::span<const std::uint8_t> report) override {
        std::lock_guard lock(core_->mutex);
        // Checked in this order: wrong mode (EBADF), unplugged or stale attach (EIO), refusal (its
        // errno), too short (EINVAL), wrong id (EPIPE); none of these is recorded or counts toward
        // an unplug.
        if (mode_ != hid::OpenMode::Write)
            return Error{EBADF,
                         "this handle of the simulated mouse was opened to read, not to send"};
        if (!core_->alive(attach_))
            return gone();
        if (core_->refusal != 0)
            return Error{core_->refusal, std::string("cannot send a feature report to ") + kNode +
                                             ": " + std::strerror(core_->refusal)};
        if (report.size() < 2)
            return Error{EINVAL, "a feature report has at least 2 bytes"};
        if (report[0] != protocol::REPORT_ID_COMMAND)
            return Error{EPIPE,
                         "the simulated mouse has no feature report " + std::to_string(report[0])};
        // Recorded and applied even when applyCommand cannot decode it; such a report only raises
        // rejectedReports.
        core_->record('>', report);
        applyCommand(core_->state, report);
        // unplugAfterReports(3) lets the third report succeed and then pulls the cable, so the
        // fourth fails with EIO.
        if (core_->reportsUntilUnplug > 0 && --core_->reportsUntilUnplug == 0)
            core_->pull();
        return Ok{};
    }

    Result<std::size_t> readInputReport(std::span<std::uint8_t> buffer) override {
        std::unique_lock lock(core_->mutex);
        if (mode_ != hid::OpenMode::Read)
            return Error{EBADF,
                         "this handle of the simulated mouse was opened to send, not to read"};
        for (;;) {
            // An interrupt is never cleared, so every later read on this handle fails with
            // ECANCELED.
            if (reader_->interrupted)
                return Error{ECANCELED, "read from the simulated mouse interrupted"};
            if (!reader_->queue.empty())
                break;
            if (!core_->alive(attach_))
                return gone();
            // Counted only while waiting; readersChanged is notified only on entry, which is all
            // waitForBlockedReads needs.
            ++core_->blockedReads;
            core_->readersChanged.notify_all();
            core_->changed.wait(lock);
            --core_->blockedReads;
        }
        const std::vector<std::uint8_t> report = std::move(reader_->queue.front());
        reader_->queue.pop_front();
        // Copies what fits and zero-fills the rest: an 8-byte report read into a 64-byte buffer
        // returns 64, and a 4-byte buffer gets the first 4 bytes.
        std::fill(
            std::copy_n(report.begin(), std::min(report.size(), buffer.size()), buffer.begin()),
            buffer.end(), 0);
        return buffer.size();
    }

    void interrupt() override {
        std::lock_guard lock(core_->mutex);
        if (reader_)
            reader_->interrupted = true;
        // Also wakes the reads of other handles; they check their own flag and wait again.
        core_->changed.notify_all();
    }

private:
    static Error gone() { return Error{EIO, "the simulated mouse is unplugged"}; }

    std::shared_ptr<Core> core_;
    const unsigned attach_;
    const int collection_;
    const hid::OpenMode mode_;
    std::shared_ptr<Reader> reader_; // for a handle opened to read
};

SimulatedMouse::SimulatedMouse(const protocol::Clock& clock, Options options)
    : core_(std::make_shared<Core>(clock, options)) {}

SimulatedMouse::~SimulatedMouse() = default;

std::vector<std::optional<hid::HidInterface>> SimulatedMouse::enumerate() {
    std::lock_guard lock(core_->mutex);
    std::vector<std::optional<hid::HidInterface>> result;
    // Unplugged, the mouse lists no interface at all.
    if (!core_->plugged)
        return result;
    for (int c = 0; c < core_->collections(); ++c)
        result.push_back(hid::HidInterface{core_->path(core_->attach, c),
                                           kNode,
                                           hid::HidAttributes{kVendor, core_->options.productId},
                                           core_->caps(c),
                                           {},
                                           core_->device(core_->attach),
                                           core_->options.serial});
    return result;
}

Result<std::unique_ptr<hid::HidHandle>> SimulatedMouse::open(const std::string& path,
                                                             hid::OpenMode mode) {
    std::lock_guard lock(core_->mutex);
    // Only paths of the current attach match, so a path from before a replug gets ENOENT.
    for (int c = 0; core_->plugged && c < core_->collections(); ++c) {
        if (path != core_->path(core_->attach, c))
            continue;
        // Query opens ignore openError, so the device can still be inspected when reading and
        // writing fail.
        if (mode != hid::OpenMode::Query && core_->options.openError != 0)
            return hid::openError(kNode, core_->options.openError);
        ++core_->openHandles;
        return std::unique_ptr<hid::HidHandle>(new Handle(core_, core_->attach, c, mode));
    }
    return Error{ENOENT, "no HID interface " + path};
}

bool SimulatedMouse::attached(const std::string& path) {
    std::lock_guard lock(core_->mutex);
    for (int c = 0; core_->plugged && c < core_->collections(); ++c)
        if (path == core_->path(core_->attach, c))
            return true;
    return false;
}

Status SimulatedMouse::registerNotifications() {
    std::lock_guard lock(core_->mutex);
    // The eventfd is made when the Core is built; if that failed, registering fails here.
    if (!core_->notifyFd.valid())
        return Error{EMFILE, "cannot create the notification event of the simulated mouse"};
    core_->registered = true;
    return Ok{};
}

int SimulatedMouse::notificationFd() const {
    return core_->notifyFd.get();
}

std::vector<hid::DeviceChange> SimulatedMouse::takeNotifications() {
    std::lock_guard lock(core_->mutex);
    std::uint64_t count = 0;
    // Reading the nonblocking eventfd resets its counter; when it was not signalled the read fails
    // and is ignored. The mutex keeps a broadcast from slipping in between the reset and the
    // exchange.
    [[maybe_unused]] ssize_t ignored = ::read(core_->notifyFd.get(), &count, sizeof count);
    return std::exchange(core_->pending, {});
}

void SimulatedMouse::pressButton(int deviceButton) {
    std::lock_guard lock(core_->mutex);
    if (!core_->plugged)
        return;
    // Button 3 sends {REPORT_ID_EVENT, 0xF3, state byte}, the other bytes zero; buttons the mouse
    // handles alone send nothing.
    if (auto stateByte = simulator::pressButton(core_->state, deviceButton)) {
        const std::uint8_t report[kReportLength] = {protocol::REPORT_ID_EVENT,
                                                    std::uint8_t(0xF0 + deviceButton), *stateByte};
        core_->deliver(report);
    }
}

void SimulatedMouse::releaseButton(int deviceButton) {
    std::lock_guard lock(core_->mutex);
    // The release state byte is always 0x80.
    if (!core_->plugged || !reportsRelease(core_->state, deviceButton))
        return;
    const std::uint8_t report[kReportLength] = {protocol::REPORT_ID_EVENT,
                                                std::uint8_t(0xF0 + deviceButton), 0x80};
    core_->deliver(report);
}

void SimulatedMouse::injectInputReport(std::span<const std::uint8_t> report) {
    std::lock_guard lock(core_->mutex);
    // Not checked here: deliver drops the report when unplugged or when its id is not the event
    // report.
    core_->deliver(report);
}

void SimulatedMouse::unplug() {
    std::lock_guard lock(core_->mutex);
    core_->pull();
}

void SimulatedMouse::unplugAfterReports(int reports) {
    std::lock_guard lock(core_->mutex);
    // A count of zero or below pulls the cable at once instead of starting a countdown.
    if (reports <= 0)
        core_->pull();
    else
        core_->reportsUntilUnplug = reports;
}

void SimulatedMouse::refuseReports(int error) {
    std::lock_guard lock(core_->mutex);
    // Only sendFeatureReport consults it; reads and opens are unaffected.
    core_->refusal = error;
}

void SimulatedMouse::plug() {
    std::lock_guard lock(core_->mutex);
    if (core_->plugged)
        return;
    core_->plugged = true;
    // The new attach number gives every interface a new path and leaves the old handles dead for
    // good; the arrival names the new paths.
    ++core_->attach;
    core_->broadcast(hid::DeviceEvent::Arrival);
}

bool SimulatedMouse::plugged() const {
    std::lock_guard lock(core_->mutex);
    return core_->plugged;
}

SimulatedMouseState SimulatedMouse::state() const {
    std::lock_guard lock(core_->mutex);
    return core_->state;
}

std::vector<SimulatedMouse::TraceEntry> SimulatedMouse::trace() const {
    std::lock_guard lock(core_->mutex);
    return {core_->trace.begin(), core_->trace.end()};
}

bool SimulatedMouse::waitForBlockedReads(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(core_->mutex);
    // Returns false when the timeout passes with fewer than `count` reads waiting.
    return core_->readersChanged.wait_for(lock, timeout,
                                          [&] { return core_->blockedReads >= count; });
}

int SimulatedMouse::openHandleCount() const {
    std::lock_guard lock(core_->mutex);
    return core_->openHandles;
}

std::string SimulatedMouse::eventPath() const {
    std::lock_guard lock(core_->mutex);
    return core_->path(core_->attach, kEventCollection);
}

// Without the command collection this is a path that open() and attached() do not know.
std::string SimulatedMouse::commandPath() const {
    std::lock_guard lock(core_->mutex);
    return core_->path(core_->attach, kCommandCollection);
}

} // namespace zantor::simulator
