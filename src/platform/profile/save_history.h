#pragma once

#include "platform/profile/history_entry.h"
#include "platform/result.h"

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zantor::profile {

// The way back: before a save replaces one of the user's files (config.ini, a macro library),
// the version it replaces is kept in the folder "history" of the user's data folder, one file
// per version ("entry-N"), the newest kKept of them. Each version is written beside its final
// name and renamed there, and pruning removes whole files, oldest first, so a process killed at
// any moment leaves every listed version whole; a version that cannot be read whole (a power
// cut before the disk had it) is listed as damaged and cannot be brought back.
//
// Numbers only grow, so `restore N` names the same version whatever was saved since; one that
// would wrap is refused, and the save with it. Names that are not "entry-" and a number written
// as we write it are not ours and are ignored. Saves in several processes number their versions
// under a lock file in the folder.
class SaveHistory {
public:
    static constexpr std::size_t kKept = 20;

    // `home`: the user's data folder; `files`: the files under it whose versions are kept.
    SaveHistory(std::string home, std::vector<std::string> files);

    using Entry = HistoryEntry;

    // What the saves from now on are for ("zantorctl set dpi 2 800", "Factory reset") until the
    // returned object goes. Within one action only the first save of each file keeps a version:
    // a reset that saves config.ini six times is undone by one. Saves outside any action each
    // keep their own, as "zantor". An action begun inside another is part of the outer one.
    class Action {
    public:
        Action(Action&& other) noexcept : history_(std::exchange(other.history_, nullptr)) {}
        Action(const Action&) = delete;
        Action& operator=(const Action&) = delete;
        ~Action();

    private:
        friend class SaveHistory;
        explicit Action(SaveHistory* history) : history_(history) {}
        SaveHistory* history_;
    };
    Action begin(std::string action);

    std::string folder() const { return home_ + "/history"; }
    // The path of a file named relative to the home folder, when it is one whose versions are
    // kept; empty otherwise (a hostile entry never names where a restore writes).
    std::string keptFile(std::string_view relative) const;
    bool keeps(const std::string& path) const;

    // Keeps `text`, the version of `path` a save is about to replace; `changes` says what the
    // save changes. Called by the writer under the file's lock.
    Status keep(const std::string& path, std::string_view text, std::string_view changes);

    // Every version, newest first, from its header alone (no text); damaged ones included.
    Result<std::vector<Entry>> list() const;
    // Version `number` whole, its text included; an error saying why when it is missing or
    // damaged.
    Result<Entry> read(std::uint64_t number) const;
    // Removes what a writer killed before its rename left in the folder, when no save is under
    // way (the lock is free); never waits for one.
    void removeLeftovers() const;

    // "Config1: DPI1, K0; Macros: macroNum (+3 more)" for the keys a save changed, in order.
    static std::string summarize(const std::vector<std::pair<std::string, std::string>>& keys);

private:
    std::string relativeName(const std::string& path) const;

    std::string home_;
    std::vector<std::string> files_;
    mutable std::mutex mutex_;
    std::string action_;                 // empty: no action
    std::set<std::string> keptInAction_; // the files the current action has kept already
};

} // namespace zantor::profile
