#pragma once

#include "platform/process/program_launcher.h"
#include "platform/result.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>

namespace zantor {
struct Settings;
} // namespace zantor

namespace zantor::device {

// Macro pauses end on time on a busy machine only when the executor need not wait for a CPU:
// a low real-time priority, above every normal thread and below the system's own.
inline constexpr int kExecutorRealtimePriority = 5;

struct DeviceContext;

// A DPI level the mouse reported with the press of program button `button` (0…5).
struct DpiLevelReport {
    int button = 0;
    std::int32_t level = 0;
};

// Which table a macro the executor plays comes from.
enum class MacroKind { BuiltIn, User };

// Carries out the button functions the mouse leaves to the host: media keys, built-in and user
// macros and the program launchers; a DPI level the mouse reports is passed on. An event
// listener thread reads the mouse's event reports and hands presses over; an action executor
// thread carries one action out at a time. A press that arrives while an action runs stops it
// after its current pass and is itself dropped, unless the action is a while-held user macro,
// which only its own button's release stops. An action belongs to the connection its press
// came from: when the mouse is removed it ends at once, and nothing of it reaches a mouse
// that arrives later.
class HostButtons {
public:
    struct Hooks {
        std::function<Status(LaunchTarget)> launch; // defaults to starting the real program
        // From the executor thread, which must not wait: hand the level to the thread that owns
        // the settings, to follow, save and tell it there.
        std::function<void(DpiLevelReport)> dpiLevelReported;
        // Once, from the executor thread as it starts: how it is scheduled, for the trace
        // ("executor thread: real-time (SCHED_RR 5, by rtkit)", "executor thread: normal
        // priority: <why>"). The debug log has the same line.
        std::function<void(const std::string&)> scheduled;
    };

    HostButtons(Settings& settings, DeviceContext& device, Hooks hooks);
    ~HostButtons();
    HostButtons(const HostButtons&) = delete;
    HostButtons& operator=(const HostButtons&) = delete;

    void start();
    // Ends both threads: a macro being played stops at its next pause and releases what it
    // holds. Wakes a read blocked on the mouse for good (the link reads no more events).
    void stop();

    // True while a handed-over action is being carried out.
    bool busy() const { return (handOver_.load(std::memory_order_acquire) & kPendingBit) != 0; }
    // How many presses have been handed over so far.
    std::uint32_t actionsStarted() const {
        return static_cast<std::uint32_t>(handOver_.load(std::memory_order_acquire) >> 1);
    }
    // How many event reports the listener has read and handled so far.
    std::uint32_t reportsTaken() const { return reportsTaken_.load(std::memory_order_acquire); }

    // One event report, as the listener thread takes it from the current connection (public
    // for the host-button fuzz target).
    void onEventReport(std::span<const std::uint8_t> report);

private:
    void listen();
    void onEventReport(std::span<const std::uint8_t> report, std::uint32_t connection);
    void execute();
    void takeRealtimePriority();
    void carryOut(int button, std::uint8_t level, std::uint32_t number, std::uint32_t connection);
    void playMacro(MacroKind kind, std::size_t index, std::uint32_t number,
                   std::uint32_t connection);
    void requestStop() { stopRequested_.store(actionsStarted()); }
    bool stopRequestedFor(std::uint32_t number) const { return stopRequested_.load() == number; }
    // Waits until the deadline on the steady clock; false when the service is stopping.
    bool waitUntil(std::chrono::steady_clock::time_point deadline);

    Settings& settings_;
    DeviceContext& device_;
    Hooks hooks_;

    // Hand-over: the listener writes the pending fields, then publishes the action's number and
    // the pending bit in one store (release); the executor reads them after seeing the bit
    // (acquire) and clears only the bit when the action ends. One word, so a caller never sees
    // a new number with the bit not yet set and takes the action for finished.
    static constexpr std::uint64_t kPendingBit = 1;
    std::atomic<std::uint64_t> handOver_{0};     // action number << 1 | pending
    std::atomic<std::uint8_t> pendingButton_{0}; // the program button, decoded by the listener
    std::atomic<std::uint8_t> pendingLevel_{0};
    std::atomic<std::uint32_t> pendingConnection_{0};
    std::atomic<std::uint32_t> reportsTaken_{0};
    // The action a stop request is for: a request made as an action ends never reaches the next.
    std::atomic<std::uint32_t> stopRequested_{0};
    // The listener's own view of the action it handed over.
    int runningDeviceButton_ = 0;
    bool runningStopsOnRelease_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread listener_, executor_;
};

} // namespace zantor::device
