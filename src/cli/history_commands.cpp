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

std::string localTime(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char text[32] = "?";
    if (::localtime_r(&t, &parts))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

int historyCommand(const GlobalOptions& options, bool json, std::ostream& out, std::ostream& err) {
    // Needs no readable config.ini: the history is the way back when it is damaged.
    const auto session = CliSession::make(options, err);
    if (!session)
        return kExitError;
    const auto entries = session->history.list();
    if (!entries) {
        err << "zantorctl history: " << entries.error().message << '\n';
        return kExitError;
    }
    if (json) {
        auto versions = nlohmann::ordered_json::array();
        for (const auto& e : *entries) {
            // A damaged entry whose header is unreadable says nothing but its number.
            const bool known = !e.file.empty();
            const auto orNull = [&](auto value) {
                return known ? nlohmann::ordered_json(value) : nlohmann::ordered_json();
            };
            versions.push_back({{"number", e.number},
                                {"time", orNull(localTime(e.time))},
                                {"file", orNull(e.file)},
                                {"replacedBy", orNull(e.action)},
                                {"changes", orNull(changesInSettingNames(e.changes))},
                                {"bytes", orNull(e.bytes)},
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
        if (!e.file.empty())
            out << localTime(e.time) << "  " << e.file << "  replaced by " << e.action
                << (e.changes.empty() ? "" : ": ") << changesInSettingNames(e.changes)
                << (e.damage.empty() ? "" : "  ");
        if (!e.damage.empty())
            out << "DAMAGED, cannot be restored: " << e.damage;
        out << '\n';
    }
    return kExitOk;
}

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
    const auto found = std::find_if(entries->begin(), entries->end(),
                                    [&](const auto& e) { return e.number == number; });
    if (found == entries->end()) {
        err << "zantorctl restore: no version " << number << " is kept (see zantorctl history)\n";
        return kExitError;
    }
    const auto version = session->history.read(number);
    if (!version) {
        err << "zantorctl restore: " << version.error().message << '\n';
        return kExitError;
    }
    const std::string file = session->history.keptFile(version->file);
    if (file.empty()) {
        err << "zantorctl restore: version " << number << " names " << found->file
            << ", which is not a file whose versions are kept\n";
        return kExitError;
    }
    const std::uint64_t newest = entries->front().number;
    if (const Status fits = checkKeptText(session->paths, file, version->text); !fits) {
        err << "zantorctl restore: version " << number
            << " is not restored: " << fits.error().message << "; " << found->file
            << " is unchanged\n";
        return kExitError;
    }
    // The save keeps the version it replaces, so a restore is itself undone the same way.
    if (const Status saved = session->profiles.replace(file, version->text); !saved) {
        err << "zantorctl restore: " << saved.error().message << '\n';
        return kExitError;
    }
    const auto after = session->history.list();
    if (!after || after->empty() || after->front().number <= newest) {
        out << found->file << " is already as version " << number << "; nothing changed.\n";
        return kExitOk;
    }
    out << "Restored " << found->file << " as it was before " << found->action
        << "; the version it replaced is kept as " << after->front().number << ".\n";
    if (file != session->paths.configFile())
        return kExitOk; // a macro library: the running program follows it, the mouse keeps none
    // The mouse gets the current configuration as the file holds it now, as after set.
    session.reset();
    int failure = kExitError;
    auto device = DeviceSession::open(options, out, err, failure);
    return device ? device->sendCurrent(out, err) : failure;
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
