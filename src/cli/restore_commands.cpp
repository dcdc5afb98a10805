// zantorctl restore and undo: bringing a kept version back.
#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/device_session.h"
#include "cli/history_changes.h"
#include "config/config_file_check.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>

namespace zantor::cli {
namespace {

// What bringing one version back came to.
struct Brought {
    // The outcome starts as Failed, so each early return in bringBack reports failure.
    enum class Outcome { Restored, Unchanged, Failed } outcome = Outcome::Failed;
    std::uint64_t keptAs = 0;      // the number the replaced version is kept as, when Restored
    bool restoresConfig = false;   // config.ini is among the files
    profile::HistoryEntry version; // its header: files, action, time
};

// The verb agrees with the number of files in the version.
const char* are(const profile::HistoryEntry& version) {
    return version.files.size() > 1 ? " are" : " is";
}

// Brings every file of version `number` back as one change, or none: each checked first, then
// replaced together. The change keeps the versions it replaces, so it is undone the same way; an
// undo's says which version it brought back. Messages start with `command`.
Brought bringBack(CliSession& session, std::uint64_t number, std::uint64_t undoes,
                  const std::string& command, std::ostream& err) {
    Brought result;
    auto version = session.history.read(number);
    if (!version) {
        err << command << version.error().message << '\n';
        return result;
    }
    const std::string names = version->fileNames();
    // The pairs point at texts inside `version`. They stay valid until `version` is moved out
    // after the change.
    std::vector<std::pair<std::string, const std::string*>> texts;
    for (const auto& kept : version->files) {
        const std::string file = session.history.keptFile(kept.file);
        // An empty path means the kept name maps to no file whose versions are kept; nothing is
        // replaced.
        if (file.empty()) {
            err << command << "version " << number << " names " << kept.file
                << ", which is not a file whose versions are kept\n";
            return result;
        }
        // Every file is checked before any is replaced, so one bad text leaves all files
        // unchanged.
        if (const Status fits = checkKeptText(session.paths, file, kept.text); !fits) {
            err << command << "version " << number << " is not restored: " << fits.error().message
                << "; " << names << are(*version) << " unchanged\n";
            return result;
        }
        texts.emplace_back(file, &kept.text);
        result.restoresConfig = result.restoresConfig || file == session.paths.configFile();
    }
    // The newest version number before the change, or 0 if the history is empty or unreadable. It
    // is compared with the newest number after the commit.
    const auto before = session.history.list();
    const std::uint64_t newest = before && !before->empty() ? before->front().number : 0;
    {
        auto change = session.profiles.begin({});
        Status saved = change ? Status(Ok{}) : Status(change.error());
        // Only an undo passes a nonzero `undoes`, which marks the change as undoing that version.
        if (saved && undoes != 0)
            change->markUndoOf(undoes);
        // Replacement stops at the first failure, and the commit then never runs.
        for (const auto& [file, text] : texts)
            if (saved)
                saved = session.profiles.replace(file, *text);
        if (saved)
            saved = change->commit();
        if (!saved) {
            err << command << saved.error().message << "; " << names << are(*version)
                << " unchanged\n";
            return result;
        }
    }
    const auto after = session.history.list();
    // A newer history entry after the commit means the replaced versions were kept: Restored, with
    // keptAs set to that number. For example, newest 41 before and 42 after gives keptAs 42. If no
    // newer entry appears, the result is Unchanged.
    result.outcome = after && !after->empty() && after->front().number > newest
                         ? Brought::Outcome::Restored
                         : Brought::Outcome::Unchanged;
    if (result.outcome == Brought::Outcome::Restored)
        result.keptAs = after->front().number;
    result.version = std::move(*version);
    // Only the header is returned; the file texts are cleared from the copy.
    for (auto& f : result.version.files)
        f.text.clear();
    return result;
}

// The mouse gets the current configuration as the file holds it now, as after set.
int sendWhenConfig(const Brought& brought, std::unique_ptr<CliSession> session,
                   const GlobalOptions& options, std::ostream& out, std::ostream& err) {
    if (!brought.restoresConfig)
        return kExitOk; // a macro library: the running program follows it, the mouse keeps none
    // The session is destroyed before sendCommitted, which opens its own from the options.
    session.reset();
    return DeviceSession::sendCommitted(options, out, err);
}

int restoreCommand(const GlobalOptions& options, std::uint64_t number, std::ostream& out,
                   std::ostream& err) {
    auto kept = openHistory(options, "restore", err);
    if (!kept)
        return kExitError;
    auto& [session, list] = *kept;
    const auto* entries = &list;
    // The number must be in the kept list; otherwise it is refused before any version is read.
    const auto found = std::find_if(entries->begin(), entries->end(),
                                    [&](const auto& e) { return e.number == number; });
    if (found == entries->end()) {
        err << "zantorctl restore: no version " << number << " is kept (see zantorctl history)\n";
        return kExitError;
    }
    // Passing 0 as `undoes` means a restore is not marked as an undo.
    const Brought brought = bringBack(*session, number, 0, "zantorctl restore: ", err);
    const auto& version = brought.version;
    if (brought.outcome == Brought::Outcome::Failed)
        return kExitError;
    // Unchanged is not an error: the files already match the version, and the exit is kExitOk.
    if (brought.outcome == Brought::Outcome::Unchanged) {
        out << version.fileNames() << are(version) << " already as version " << number
            << "; nothing changed.\n";
        return kExitOk;
    }
    const bool several = version.files.size() > 1;
    out << "Restored " << version.fileNames() << " as " << (several ? "they were" : "it was")
        << " before " << found->action << "; the version "
        << (several ? "they replaced" : "it replaced") << " is kept as " << brought.keptAs << ".\n";
    return sendWhenConfig(brought, std::move(session), options, out, err);
}

int undoCommand(const GlobalOptions& options, std::ostream& out, std::ostream& err) {
    auto kept = openHistory(options, "undo", err);
    if (!kept)
        return kExitError;
    auto& [session, list] = *kept;
    const auto* entries = &list;
    // The candidates are tried in the order SaveHistory::undoable gives them. Each is passed as
    // both the version to bring back and the one it undoes.
    const std::vector<std::uint64_t> undoable = profile::SaveHistory::undoable(*entries);
    // A version that matches the files already (nothing it could change) is passed over: undoing
    // it would keep nothing, and the next undo would stop at it again.
    for (const std::uint64_t number : undoable) {
        const Brought brought = bringBack(*session, number, number, "zantorctl undo: ", err);
        const auto& version = brought.version;
        // A failure stops the undo at once, while an unchanged result moves on to the next
        // candidate. The first version that changes the files ends the loop.
        if (brought.outcome == Brought::Outcome::Failed)
            return kExitError;
        if (brought.outcome == Brought::Outcome::Unchanged)
            continue;
        out << "Undid " << version.action << " of " << localTime(version.time) << ": "
            << version.fileNames() << (version.files.size() > 1 ? " are" : " is")
            << " back as before it (version " << number << "); undo again to go further back, "
            << "restore " << brought.keptAs << " to take the undo back.\n";
        return sendWhenConfig(brought, std::move(session), options, out, err);
    }
    // The reason given depends on the case: no versions kept, nothing left to undo, or every
    // candidate already matching the files.
    err << "zantorctl undo: nothing to undo: "
        << (entries->empty() ? "no versions are kept yet"
            : undoable.empty()
                ? "every kept version is undone already (zantorctl history lists them)"
                : "the kept versions are as the files are now")
        << '\n';
    return kExitError;
}

} // namespace

void addRestoreCommands(CLI::App& zantorctl, Invocation& run) {
    // The number is held by shared_ptr so the option target outlives this function. PositiveNumber
    // rejects 0, which is never a version number here.
    auto number = std::make_shared<std::uint64_t>(0);
    auto* restore = zantorctl.add_subcommand(
        "restore", "Bring back version N of the history (numbers grow: the newest is the "
                   "highest); the version it replaces is kept first");
    restore->add_option("N", *number, "the version's number, as history lists it")
        ->required()
        ->check(CLI::PositiveNumber);
    restore->callback(
        [&run, number] { run.status = restoreCommand(run.options, *number, run.out, run.err); });

    zantorctl
        .add_subcommand("undo", "Bring back what the last action replaced, every file of it; "
                                "again: the action before that. The files undo replaces are "
                                "kept, so restore takes an undo back")
        ->callback([&run] { run.status = undoCommand(run.options, run.out, run.err); });
}

} // namespace zantor::cli
