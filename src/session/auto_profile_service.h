#pragma once

#include "platform/files/file_watch.h"
#include "platform/desktop/focus_source.h"
#include "platform/process/process_scanner.h"
#include "session/auto_profile_rules.h"
#include "session/auto_profile_switch.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zantor::session {

// Carries the automatic profiles out in the process that carries out the host-side buttons.
// While rules exist it scans the running processes every two seconds and follows the focused
// window; without rules it neither scans nor keeps a desktop connection, and only the rules
// file's watch is left, which wakes nobody until the file changes. The owner's event loop waits
// on fds() and timeout() and calls process().
class AutoProfileService {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kScanInterval = std::chrono::seconds(2);

    struct Hooks {
        std::function<int()> currentConfig;
        // Make the configuration current as choosing it and Apply do, and tell the user.
        std::function<void(const AutoProfileSwitch::Switch&)> switchTo;
        // A desktop focus follower, opened while rules exist; null or returning null: none.
        std::function<std::unique_ptr<FocusSource>()> openFocus;
        std::function<std::vector<RunningProcess>()> scan; // defaults to /proc
        std::function<void(const AutoProfiles&)> reloaded; // after each read of the file
    };

    AutoProfileService(profile::ProfileStore& profiles, std::string file, Hooks hooks);

    // Reads the rules file again and starts or ends scanning and the focus follower.
    void reload();
    const AutoProfiles& autoProfiles() const { return settings_; }

    // The fds to wait on for reading.
    std::vector<int> fds() const;
    // Until the next scan is due; nullopt while there are no rules.
    std::optional<Clock::duration> timeout(Clock::time_point now) const;
    // After an fd became readable or the timeout passed: takes what arrived, scans when due,
    // and switches when another rule decides.
    void process(Clock::time_point now);

private:
    void readFocus();
    void decide();

    profile::ProfileStore& profiles_;
    std::string file_;
    Hooks hooks_;
    std::optional<FileWatch> watch_;
    AutoProfiles settings_;
    AutoProfileSwitch switch_;
    std::unique_ptr<FocusSource> focus_;
    ProgramNames focusedNames_;
    std::vector<ProgramNames> running_;
    std::optional<Clock::time_point> nextScan_;
};

} // namespace zantor::session
