// zantorctl history and restore: the versions that saves replaced, and bringing one back.
#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/device_session.h"
#include "cli/history_changes.h"
#include "cli/json_text.h"
#include "config/config_file_check.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <ctime>
#include <memory>

namespace zantor::cli {
namespace {

// localtime_r fills parts from the seconds in the local zone; when it fails the text stays "?",
// and the 32-byte buffer holds the 19 formatted characters plus the terminator.
std::string localTime(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char text[32] = "?";
    if (::localtime_r(&t, &parts))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// What an action changed in its files, in set's words: "config.ini: configuration 1: dpi 2;
// Macro_EN.dat: Macros: macroNum" (one file: without its name).
std::string changesOf(const profile::HistoryEntry& e) {
    std::string text;
    for (const auto& f : e.files) {
        if (f.changes.empty())
            continue;
        text += (text.empty() ? "" : "; ") + (e.files.size() > 1 ? f.file + ": " : std::string()) +
                changesInSettingNames(f.changes);
    }
    return text;
}

int historyCommand(const GlobalOptions& options, bool json, std::ostream& out, std::ostream& err) {
    // Needs no readable config.ini: the history is the way back when it is damaged.
    const auto session = CliSession::make(options, err);
    if (!session)
        return kExitError;
    // A failed listing is reported with the command's prefix and ends the command; an empty list
    // is not an error.
    const auto entries = session->history.list();
    if (!entries) {
        err << "zantorctl history: " << entries.error().message << '\n';
        return kExitError;
    }
    if (json) {
        auto versions = nlohmann::ordered_json::array();
        for (const auto& e : *entries) {
            // A damaged entry whose header is unreadable says nothing but its number.
            const bool known = !e.files.empty();
            const auto orNull = [&](auto value) {
                return known ? nlohmann::ordered_json(value) : nlohmann::ordered_json();
            };
            auto files = nlohmann::ordered_json::array();
            for (const auto& f : e.files)
                files.push_back({{"file", f.file},
                                 {"changes", changesInSettingNames(f.changes)},
                                 {"bytes", f.bytes}});
            versions.push_back({{"number", e.number},
                                {"time", orNull(localTime(e.time))},
                                {"file", orNull(e.fileNames())},
                                {"replacedBy", orNull(e.action)},
                                {"changes", orNull(changesOf(e))},
                                {"bytes", orNull(e.bytes())},
                                {"files", files},
                                {"damaged", e.damage.empty() ? nlohmann::ordered_json()
                                                             : nlohmann::ordered_json(e.damage)}});
        }
        out << jsonText(nlohmann::ordered_json{{"versions", versions}}) << '\n';
        return kExitOk;
    }
    if (entries->empty())
        out << "No versions kept yet.\n";
    for (const auto& e : *entries) {
        out << e.number << "  ";
        if (!e.files.empty()) {
            const std::string changes = changesOf(e);
            out << localTime(e.time) << "  " << e.fileNames() << "  replaced by " << e.action
                << (changes.empty() ? "" : ": ") << changes << (e.damage.empty() ? "" : "  ");
        }
        if (!e.damage.empty())
            out << "DAMAGED, cannot be restored: " << e.damage;
        out << '\n';
    }
    return kExitOk;
}

// Checks that the number is listed, reads the full version, validates every file's text, replaces
// them all inside one change, then lists again to learn whether a new version was kept; a
// configuration file restore ends by sending the configuration to the mouse.
int restoreCommand(const GlobalOptions& options, std::uint64_t number, std::ostream& out,
                   std::ostream& err) {
    auto session = CliSession::make(options, err);
    if (!session)
        return kExitError;
    const auto entries = session->history.list();
    if (!entries) {
        err << "zantorctl restore: " << entries.error().message << '\n';
        return kExitError;
    }
    // Looking the number up in the listing first gives an unknown number a message pointing to
    // history, and found supplies the action named in the success message.
    const auto found = std::find_if(entries->begin(), entries->end(),
                                    [&](const auto& e) { return e.number == number; });
    if (found == entries->end()) {
        err << "zantorctl restore: no version " << number << " is kept (see zantorctl history)\n";
        return kExitError;
    }
    // The listing carries headers only; read loads the kept texts, and a damaged entry fails here
    // with its own message.
    const auto version = session->history.read(number);
    if (!version) {
        err << "zantorctl restore: " << version.error().message << '\n';
        return kExitError;
    }
    const std::string names = version->fileNames();
    // Every file of the version, or none: checked first, then replaced as one change.
    std::vector<std::pair<std::string, const std::string*>> texts;
    bool restoresConfig = false;
    for (const auto& kept : version->files) {
        // The name stored in the version is mapped to the file it belongs to; an empty result
        // means the name is not one whose versions are kept, and the command stops before anything
        // is written.
        const std::string file = session->history.keptFile(kept.file);
        if (file.empty()) {
            err << "zantorctl restore: version " << number << " names " << kept.file
                << ", which is not a file whose versions are kept\n";
            return kExitError;
        }
        // Each text is validated before any file is touched, so a failure on the second file of a
        // version still leaves the first unchanged, as the message says.
        if (const Status fits = checkKeptText(session->paths, file, kept.text); !fits) {
            err << "zantorctl restore: version " << number
                << " is not restored: " << fits.error().message << "; " << names
                << (version->files.size() > 1 ? " are" : " is") << " unchanged\n";
            return kExitError;
        }
        // The pointers refer into version->files, which lives until the function returns, so the
        // texts are not copied.
        texts.emplace_back(file, &kept.text);
        restoresConfig = restoresConfig || file == session->paths.configFile();
    }
    // The listing is non-empty here because found matched an entry; its newest number is compared
    // after the commit to learn whether the change kept a new version.
    const std::uint64_t newest = entries->front().number;
    {
        auto change = session->profiles.begin({});
        // saved carries the first failure: a failed begin or replace skips every later replace and
        // the commit, so nothing is committed.
        Status saved = change ? Status(Ok{}) : Status(change.error());
        for (const auto& [file, text] : texts)
            if (saved)
                saved = session->profiles.replace(file, *text);
        // The change keeps the versions it replaces, so a restore is itself undone the same way.
        if (saved)
            saved = change->commit();
        if (!saved) {
            err << "zantorctl restore: " << saved.error().message << "; " << names
                << (version->files.size() > 1 ? " are" : " is") << " unchanged\n";
            return kExitError;
        }
    }
    // A commit that kept no new version leaves the newest number where it was, for example 7
    // before and 7 after, and this is reported as nothing changed; a listing that fails or comes
    // back empty takes the same branch.
    const auto after = session->history.list();
    if (!after || after->empty() || after->front().number <= newest) {
        out << names << (version->files.size() > 1 ? " are" : " is") << " already as version "
            << number << "; nothing changed.\n";
        return kExitOk;
    }
    // With newest 7 before and 8 after, the message ends "is kept as 8."
    out << "Restored " << names << " as " << (version->files.size() > 1 ? "they were" : "it was")
        << " before " << found->action << "; the version "
        << (version->files.size() > 1 ? "they replaced" : "it replaced") << " is kept as "
        << after->front().number << ".\n";
    if (!restoresConfig)
        return kExitOk; // a macro library: the running program follows it, the mouse keeps none
    // The mouse gets the current configuration as the file holds it now, as after set.
    session.reset();
    return DeviceSession::sendCommitted(options, out, err);
}

} // namespace

void addHistoryCommand(CLI::App& zantorctl, Invocation& run) {
    auto json = std::make_shared<bool>(false);
    auto* history = zantorctl.add_subcommand(
        "history", "The last 20 versions that saves replaced, newest first: number, time, file, "
                   "the command or window action that replaced it, and what it changed");
    history->add_flag("--json", *json, "print one JSON object");
    history->callback(
        [&run, json] { run.status = historyCommand(run.options, *json, run.out, run.err); });

    // CLI::PositiveNumber rejects 0, and N is required, so the initial 0 never reaches
    // restoreCommand.
    auto number = std::make_shared<std::uint64_t>(0);
    auto* restore = zantorctl.add_subcommand(
        "restore", "Bring back version N of the history; the version it replaces is kept first");
    restore->add_option("N", *number, "the version's number, as history lists it")
        ->required()
        ->check(CLI::PositiveNumber);
    restore->callback(
        [&run, number] { run.status = restoreCommand(run.options, *number, run.out, run.err); });
}

} // namespace zantor::cli
