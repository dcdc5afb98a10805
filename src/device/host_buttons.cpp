#include "device/host_buttons.h"

#include "config/function_codes.h"
#include "config/settings.h"
#include "device/device_context.h"
#include "platform/log.h"
#include "platform/process/realtime_thread.h"
#include "protocol/event_report.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace zantor::device {

using namespace std::chrono_literals;
using SteadyTime = std::chrono::steady_clock::time_point;

HostButtons::HostButtons(Settings& settings, DeviceContext& device, Hooks hooks)
    : settings_(settings), device_(device), hooks_(std::move(hooks)) {
    if (!hooks_.launch)
        hooks_.launch = launch;
}

HostButtons::~HostButtons() {
    stop();
}

namespace {

// The device threads run above normal programs where the user may raise them (a negative
// nice value needs the privilege for it); otherwise they stay at the normal priority.
void raisePriority() {
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), -10) != 0)
        logDebug("device thread keeps the normal priority: %s", std::strerror(errno));
}

// Each bus call rtkit needs ends within this; the executor takes no action until then.
constexpr std::chrono::milliseconds kRealtimeBusDeadline = 1s;

} // namespace

void HostButtons::start() {
    handOver_.fetch_and(~kPendingBit);
    stopRequested_ = 0;
    listener_ = std::thread([this] {
        raisePriority();
        listen();
    });
    executor_ = std::thread([this] { execute(); });
}

void HostButtons::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        stopping_ = true;
    }
    wake_.notify_all();
    device_.link.shutdown();
    if (listener_.joinable())
        listener_.join();
    if (executor_.joinable())
        executor_.join();
}

// The listener thread: event reports in, hand-overs and stop requests out.

void HostButtons::listen() {
    auto pause = 2ms;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        // Taken before the read, so a scan that comes between the failed read and the wait
        // below is not missed.
        const std::uint32_t connection = device_.link.connection();
        if (device_.link.ReadEvent()) {
            pause = 2ms;
            onEventReport(device_.link.eventBuffer(), device_.link.eventConnection());
            reportsTaken_.fetch_add(1, std::memory_order_release);
            continue;
        }
        if (!device_.link.connected()) {
            // No mouse: sleep until a scan or a removal, not on a timer, so waiting for the
            // mouse costs no wake-ups. Reports it sends once there wait in its queue.
            if (!device_.link.waitForConnectionChange(connection))
                return;
            pause = 2ms;
            continue;
        }
        // The mouse is there but its read failed: try again, ever less often (2 ms up to
        // 100 ms), until it reads again or goes.
        if (!waitUntil(std::chrono::steady_clock::now() + pause))
            return;
        pause = std::min<std::chrono::milliseconds>(pause * 2, 100ms);
    }
}

void HostButtons::onEventReport(std::span<const std::uint8_t> report) {
    onEventReport(report, device_.link.connection());
}

void HostButtons::onEventReport(std::span<const std::uint8_t> report, std::uint32_t connection) {
    const protocol::DecodedEvent event = protocol::DecodeEvent(report);
    if (event.kind == protocol::EventKind::StopRequest) {
        if (busy())
            requestStop();
        return;
    }
    if (event.kind != protocol::EventKind::ButtonPressed &&
        event.kind != protocol::EventKind::ButtonReleased)
        return;

    if (event.kind == protocol::EventKind::ButtonReleased) {
        if (busy() && runningStopsOnRelease_ && event.deviceButton == runningDeviceButton_)
            requestStop();
        return;
    }
    if (busy()) {
        if (!runningStopsOnRelease_)
            requestStop();
        return;
    }
    const auto button = programButtonOf(event.deviceButton);
    if (!button)
        return;
    const std::int32_t function = settings_.config.buttonFunction[*button];
    bool stopsOnRelease = false;
    if (const auto* macro = settings_.macros.userMacroForCode(function)) {
        std::shared_lock lock(settings_.macroLock);
        stopsOnRelease = macro::StopsOnRelease(*macro, true);
    }
    runningDeviceButton_ = event.deviceButton;
    runningStopsOnRelease_ = stopsOnRelease;
    pendingButton_.store(std::uint8_t(*button));
    pendingLevel_.store(event.state);
    pendingConnection_.store(connection);
    {
        std::lock_guard lock(mutex_);
        const std::uint64_t number = (handOver_.load() >> 1) + 1;
        handOver_.store(number << 1 | kPendingBit, std::memory_order_release);
    }
    wake_.notify_all();
}

// The executor thread: one handed-over action at a time.

bool HostButtons::waitUntil(SteadyTime deadline) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_until(lock, deadline, [this] { return stopping_; });
}

// Asked on the executor itself, as it starts: the bus calls that rtkit needs wait on no loop or
// window thread. A refusal is no fault: the macros play at normal priority.
void HostButtons::takeRealtimePriority() {
    const auto grant = makeThreadRealtime(kExecutorRealtimePriority, kRealtimeBusDeadline);
    std::string line = "executor thread: ";
    if (grant) {
        line += "real-time (" + describe(*grant) + ")";
    } else {
        line += "normal priority: " + grant.error().message;
        raisePriority();
    }
    logDebug("%s", line.c_str());
    if (hooks_.scheduled)
        hooks_.scheduled(line);
}

void HostButtons::execute() {
    // Macro pauses end on time: no timer slack (50 us by default) on this thread's waits.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    takeRealtimePriority();
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || busy(); });
            if (stopping_)
                return;
        }
        const int button = pendingButton_.load();
        const std::uint8_t level = pendingLevel_.load();
        const std::uint32_t number = actionsStarted();
        carryOut(button, level, number, pendingConnection_.load());
        handOver_.fetch_and(~kPendingBit, std::memory_order_release);
    }
}

void HostButtons::carryOut(int button, std::uint8_t level, std::uint32_t number,
                           std::uint32_t connection) {
    if (device_.link.connection() != connection)
        return; // the mouse that reported the press is gone
    const DeviceLink::SendPin pin(device_.link, connection);
    const auto i = static_cast<std::size_t>(button);
    if (device_.reportsDpiLevel[i] && hooks_.dpiLevelReported)
        hooks_.dpiLevelReported(DpiLevelReport{button, level});
    const std::int32_t function = settings_.config.buttonFunction[i];
    const std::int32_t index = indexWithinKind(function);
    switch (functionKindOf(function)) {
    case FunctionKind::MediaKey:
        // The link's debug log says why; this says which button it was.
        if (!device_.commands.SendMediaKey(index))
            logDebug("button %zu: the media key was not sent", i);
        break;
    case FunctionKind::BuiltInMacro:
        playMacro(MacroKind::BuiltIn, std::size_t(index), number, connection);
        break;
    case FunctionKind::UserMacro:
        playMacro(MacroKind::User, std::size_t(index), number, connection);
        break;
    case FunctionKind::Calculator:
    case FunctionKind::Terminal:
        if (Status s = hooks_.launch(functionKindOf(function) == FunctionKind::Calculator
                                         ? LaunchTarget::Calculator
                                         : LaunchTarget::Terminal);
            !s)
            logDebug("button %zu: %s", i, s.error().message.c_str());
        break;
    case FunctionKind::DeviceFunction:
    case FunctionKind::None:
        break;
    }
}

void HostButtons::playMacro(MacroKind kind, std::size_t index, std::uint32_t number,
                            std::uint32_t connection) {
    // Checked before every send: a macro outlives neither the mouse it plays on nor a scan
    // that replaced it (a while-held macro would otherwise never see its release).
    auto mouseGone = [&] {
        if (device_.link.connection() == connection)
            return false;
        device_.commands.forgetHeldKeys();
        return true;
    };
    const macro::MacroTables& tables = settings_.macros;
    const bool user = kind == MacroKind::User;
    const macro::MacroRecord& record =
        user ? tables.userMacros[index] : tables.builtInMacros[index];
    std::uint32_t passes;
    {
        std::shared_lock lock(settings_.macroLock);
        passes = macro::PassesFor(record, user);
    }
    // A report that does not go out leaves the key state for the next one to carry, so the
    // macro plays on; the link's debug log has each failure, this names the macro once.
    auto sent = [index, told = false](bool ok) mutable {
        if (!ok && !told)
            logDebug("macro %zu: a key report was not sent", index);
        told = told || !ok;
    };
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        // Each event is read afresh: an edit made while the macro plays shows in what is left.
        SteadyTime deadline = std::chrono::steady_clock::now();
        for (std::size_t k = 0;; ++k) {
            macro::MacroEvent event;
            std::chrono::milliseconds pause;
            {
                std::shared_lock lock(settings_.macroLock);
                if (k >= record.eventCount)
                    break;
                event = record.events[k];
                pause =
                    std::chrono::milliseconds(std::max(record.delays[k], macro::MIN_EVENT_DELAY));
            }
            if (mouseGone())
                return;
            sent(device_.commands.KeyEvent(event.code, event.action));
            deadline += pause;
            if (!waitUntil(deadline))
                break;
        }
        if (mouseGone())
            return;
        sent(device_.commands.ReleaseAll());
        if (stopRequestedFor(number)) {
            break;
        }
        std::lock_guard lock(mutex_);
        if (stopping_)
            break;
    }
}

} // namespace zantor::device
