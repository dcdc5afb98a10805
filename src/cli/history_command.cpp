// zantorctl history: the versions that actions replaced.
#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/history_changes.h"
#include "cli/json_text.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <memory>

namespace zantor::cli {
namespace {

// What an action changed in its files, in set's words: "config.ini: configuration 1: dpi 2;
// Macro_EN.dat: Macros: macroNum" (one file: without its name).
std::string changesOf(const profile::HistoryEntry& e) {
    // Only files whose change text is non-empty add a part, and "; " goes only between parts; the
    // file name is prefixed whenever the entry has more than one file, so config.ini with
    // "Config1: LED_CYC_TIME" beside a file with no changes still gives "config.ini: configuration
    // 1: lighting-speed".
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
    // openHistory has already written the reason on err, so only the exit status is left to return
    // here.
    const auto kept = openHistory(options, "history", err);
    if (!kept)
        return kExitError;
    // The entries belong to kept, which lives until the function returns, so the pointer stays
    // valid through both output paths.
    const auto* entries = &kept->entries;
    if (json) {
        auto versions = nlohmann::ordered_json::array();
        for (const auto& e : *entries) {
            // A damaged entry whose header is unreadable says nothing but its number.
            const bool known = !e.files.empty();
            // For an entry with an unreadable header, each header-derived field becomes JSON null
            // rather than a zero time or empty action, so readers can tell unknown from empty;
            // "number" is always given.
            const auto orNull = [&](auto value) {
                return known ? nlohmann::ordered_json(value) : nlohmann::ordered_json();
            };
            auto files = nlohmann::ordered_json::array();
            for (const auto& f : e.files)
                files.push_back({{"file", f.file},
                                 {"changes", changesInSettingNames(f.changes)},
                                 {"bytes", f.bytes}});
            // "undoes" is null when it is 0, otherwise its number; "files" stays an empty array
            // for an entry with an unreadable header.
            versions.push_back(
                {{"number", e.number},
                 {"time", orNull(localTime(e.time))},
                 {"file", orNull(e.fileNames())},
                 {"replacedBy", orNull(e.action)},
                 {"undoes", e.undoes ? nlohmann::ordered_json(e.undoes) : nlohmann::ordered_json()},
                 {"changes", orNull(changesOf(e))},
                 {"bytes", orNull(e.bytes())},
                 {"files", files},
                 {"damaged",
                  e.damage.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(e.damage)}});
        }
        out << jsonText(nlohmann::ordered_json{{"versions", versions}}) << '\n';
        return kExitOk;
    }
    // With no entries the message is the only output; the loop below then prints nothing and the
    // exit is still success.
    if (entries->empty())
        out << "No versions kept yet.\n";
    for (const auto& e : *entries) {
        out << e.number << "  ";
        // A readable entry prints as "NUMBER  TIME  FILES  replaced by ACTION (brought back N):
        // CHANGES", with two spaces before a damage note; an unreadable one prints only its number
        // and the damage text.
        if (!e.files.empty()) {
            const std::string changes = changesOf(e);
            out << localTime(e.time) << "  " << e.fileNames() << "  replaced by " << e.action
                << (e.undoes ? " (brought back " + std::to_string(e.undoes) + ")" : "")
                << (changes.empty() ? "" : ": ") << changes << (e.damage.empty() ? "" : "  ");
        }
        if (!e.damage.empty())
            out << "DAMAGED, cannot be restored: " << e.damage;
        out << '\n';
    }
    return kExitOk;
}

} // namespace

// The flag lives in a shared_ptr that the callback copies, so the bool CLI11 writes through
// outlives this function; run is captured by reference and must outlive the parse.
void addHistoryCommand(CLI::App& zantorctl, Invocation& run) {
    auto json = std::make_shared<bool>(false);
    auto* history = zantorctl.add_subcommand(
        "history", "The last 20 versions that saves replaced, newest first: number, time, file, "
                   "the command or window action that replaced it, and what it changed");
    history->add_flag("--json", *json, "print one JSON object");
    history->callback(
        [&run, json] { run.status = historyCommand(run.options, *json, run.out, run.err); });
}

} // namespace zantor::cli
