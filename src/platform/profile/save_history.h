#pragma once

#include "platform/profile/commit_record.h"
#include "platform/profile/history_entry.h"
#include "platform/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zantor::profile {

// The way back: when an action replaces some of the user's files (config.ini, a macro library),
// the versions it replaces are kept together in the folder "history" of the user's data folder,
// one file per action ("entry-N"), the newest kKept of them. A version is written beside its
// final name and renamed there by the commit that replaces the files, and pruning removes whole
// files, oldest first, so a process killed at any moment leaves every listed version whole; a
// version that cannot be read whole (a power cut before the disk had it) is listed as damaged
// and cannot be brought back.
//
// Numbers only grow, so `restore N` names the same version whatever was saved since; one that
// would wrap is refused, and the save with it. Names that are not "entry-" and a number written
// as we write it are not ours and are ignored. Versions are written only under the store's lock,
// so saves in several processes never take one number twice.
class SaveHistory {
public:
    static constexpr std::size_t kKept = 20;

    // `home`: the user's data folder; `files`: the files under it whose versions are kept.
    SaveHistory(std::string home, std::vector<std::string> files);

    using Entry = HistoryEntry;

    std::string folder() const { return home_ + "/history"; }
    // The path of a file named relative to the home folder, when it is one whose versions are
    // kept; empty otherwise (a hostile entry never names where a restore writes).
    std::string keptFile(std::string_view relative) const;
    bool keeps(const std::string& path) const;

    // A file an action is about to replace: its path, the text it replaces and what changes.
    struct Replaced {
        std::string path;
        std::string text;
        std::string changes;
    };
    // How a run of like actions is kept.
    enum class Runs {
        EachKept, // every action keeps its version
        // A run of this action changing the same keys of the same files (the mouse's DPI
        // button) keeps the version before the run, not twenty steps of it.
        FirstKept,
    };
    // What an action keeps its version as: named by the action, and for an undo the version it
    // brings back.
    struct Keeping {
        std::string_view action;
        Runs runs = Runs::EachKept;
        std::uint64_t undoes = 0;
    };
    // The version to keep for an action that replaces `files`, written beside its final name,
    // with the rename that keeps it; nullopt when nothing is to be kept (a run of like saves).
    // Called by the store's commit, under its lock; the commit makes the rename, then prune().
    Result<std::optional<Rename>> prepare(const Keeping& keeping,
                                          const std::vector<Replaced>& files);
    // Removes the oldest versions beyond kKept.
    void prune() const;

    // Every version, newest first, from its header alone (no text); damaged ones included.
    Result<std::vector<Entry>> list() const;
    // Version `number` whole, its text included; an error saying why when it is missing or
    // damaged.
    Result<Entry> read(std::uint64_t number) const;
    // The versions an undo may still bring back, newest first, from `entries` as list() gives
    // them: as an editor's undo, each action that kept a version adds it, and each undo takes
    // away the version it brought back and any later one, so repeated undos go further back and
    // an undo after a new action undoes that action. The first is what the next undo brings back.
    static std::vector<std::uint64_t> undoable(const std::vector<Entry>& entries);
    // Removes what a writer killed before its rename left in the folder. The caller holds the
    // store's lock, so no save is under way.
    void removeLeftovers() const;

    // "Config1: DPI1, K0; Macros: macroNum (+3 more)" for the keys a save changed, in order.
    static std::string summarize(const std::vector<std::pair<std::string, std::string>>& keys);

private:
    std::string relativeName(const std::string& path) const;

    std::string home_;
    std::vector<std::string> files_;
};

} // namespace zantor::profile
