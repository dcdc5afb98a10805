#pragma once

#include "platform/desktop/focus/focus_source.h"
#include "platform/files/file_watch.h"
#include "platform/games/game_library_cache.h"
#include "platform/process/process_scanner.h"
#include "platform/process/process_table.h"
#include "session/auto_profile_rules.h"
#include "session/auto_profile_switch.h"
#include "session/program_rule_index.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zantor::session {

// Carries the automatic profiles out in the process that carries out the host-side buttons.
// While rules exist it scans the running processes every two seconds (reading only what is new)
// and follows the focused window; without rules it neither scans nor keeps a desktop connection,
// and only the rules file's watch is left, which wakes nobody until the file changes. The owner's
// event loop waits on fds() and timeout() and calls process().
class AutoProfileService {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kScanInterval = std::chrono::seconds(2);
    // A desktop may report no focused window between two activations (KWin's script does):
    // a "no window" decides only once no other report followed it for this long.
    static constexpr auto kNoWindowHold = std::chrono::milliseconds(300);

    struct Hooks {
        std::function<int()> currentConfig;
        // Make the configuration current as choosing it and Apply do, and tell the user.
        std::function<void(const AutoProfileSwitch::Switch&)> switchTo;
        // A desktop focus follower, opened while rules exist; null or returning null: none.
        std::function<std::unique_ptr<FocusSource>()> openFocus;
        // All processes at each scan; by default a ProcessTable of /proc, which reads new ones.
        std::function<std::vector<RunningProcess>()> scan;
        std::function<void(const AutoProfiles&)> reloaded; // after each read of the file
        // The installed games, read at each read of the file; by default the user's, read at
        // the first and again when their files change (looked at every kGamesCheckEvery scans).
        std::function<GameLibrary()> gameLibrary;
    };
    static constexpr unsigned kGamesCheckEvery = 5;

    AutoProfileService(profile::ProfileStore& profiles, std::string file, Hooks hooks);

    // Reads the rules file again and starts or ends scanning and the focus follower.
    void reload();
    const AutoProfiles& autoProfiles() const { return settings_; }

    // The fds to wait on for reading.
    std::vector<int> fds() const;
    // Until the next scan or the end of a "no window" hold is due; nullopt while there are no
    // rules.
    std::optional<Clock::duration> timeout(Clock::time_point now) const;
    // After an fd became readable or the timeout passed: takes what arrived, scans when due,
    // and switches when another rule decides.
    void process(Clock::time_point now);

private:
    void readFocus();
    const GameLibrary& library() const;
    // Reads the user's games again when their files changed; true when it did.
    bool refreshGames();
    // True when another running program's rule decides.
    bool scan();
    // Keeps which rule the process matches, if any, and has its end looked for.
    void note(const RunningProcess& process);
    void decide();

    profile::ProfileStore& profiles_;
    std::string file_;
    Hooks hooks_;
    std::string home_;
    GameLibraryCache games_;
    GameLibrary hookLibrary_;
    unsigned scansSinceGames_ = 0;
    std::optional<FileWatch> watch_;
    AutoProfiles settings_;
    AutoProfileSwitch switch_;
    ProgramRuleIndex index_;
    ProcessTable table_;
    bool decidePending_ = false;                   // the rules changed since the last decision
    std::optional<std::size_t> runningRule_;       // of the running programs, by the last scan
    std::unordered_map<int, std::size_t> matched_; // pid → its rule, of the processes with one
    std::unique_ptr<FocusSource> focus_;
    ProgramNames focusedNames_;
    std::optional<Clock::time_point> nextScan_;
    std::optional<Clock::time_point> noWindowUntil_; // a "no window" report waits until then
};

} // namespace zantor::session
