// zantorctl apply, export, import and reset.
#include "cli/commands.h"
#include "cli/config_number.h"
#include "cli/device_commands.h"
#include "cli/device_session.h"
#include "config/config_file.h"
#include "config/exchange.h"
#include "session/configuration_switch.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>

namespace zantor::cli {
namespace {

// Configuration N as given, or the current one.
int configNumber(CliSession& session, std::optional<int> number) {
    // Without N, the number is read from the home's config file through the profile store.
    return number ? *number : readCurrentConfig(session.profiles, session.paths.configFile());
}

// One line on stderr for a load or save that failed; its message names the file and the reason.
int reportFailure(const Status& failed, std::ostream& err) {
    err << "zantorctl: " << failed.error().message << '\n';
    // Always kExitError, so a caller can return its result directly.
    return kExitError;
}

int applyCommand(const GlobalOptions& options, std::optional<int> number, std::ostream& out,
                 std::ostream& err) {
    // The status to return when open makes no session; open receives it by reference.
    int failure = kExitError;
    auto session = DeviceSession::open(options, out, err, failure);
    if (!session)
        return failure;
    // From reading which configuration is current to the push's last save, one step for every
    // other writer, as in set.
    auto change = session->settings().profiles.begin({});
    if (!change)
        return reportFailure(change.error(), err);
    // Read inside the change, so no other writer can make another configuration current before the
    // push.
    const int n = configNumber(*session->cli, number);
    // Checked before loading, so a run without a mouse loads and sends nothing.
    if (const int status = requireMouse(session->device().link, err); status != 0)
        return status; // nothing changed
    if (Status loaded = session->load(n); !loaded)
        return reportFailure(loaded, err);
    // The switch the window and listen make, run here on the command's own thread.
    auto outcome = session::switchConfiguration(*session->cli, n,
                                                session::snapshotOf(session->settings()), {});
    // The switch can still fail to load; that is reported and nothing is committed.
    if (!outcome.loaded)
        return reportFailure(outcome.loaded, err);
    auto& pushed = outcome.pushed;
    // The change is committed only when the push saved; a failed commit then takes the place of
    // the save's status.
    if (pushed.saved)
        pushed.saved = change->commit();
    // Send failures are reported before the save is judged, so both appear when both happen.
    reportPushFailures(pushed, err);
    if (!pushed.saved)
        return reportNotSaved(pushed, n, err);
    // Saved but not taken by every mouse: an error status, and no success line.
    if (!pushed.everyMouseTookIt())
        return kExitError;
    out << "configuration " << n << " applied to the mouse\n";
    return kExitOk;
}

// What export and import work on: FILE and configuration N of an opened home.
struct Exchange {
    std::unique_ptr<CliSession> session;
    std::string file;
    int n = 0;
};

// kExitOk when the home opened.
int openExchange(const GlobalOptions& options, const std::string& file, std::optional<int> number,
                 std::ostream& err, Exchange& exchange) {
    exchange.file = file;
    exchange.session = CliSession::open(options, err);
    if (!exchange.session)
        return kExitError;
    // Resolved only after the home opens, since the current number comes from its config file.
    exchange.n = configNumber(*exchange.session, number);
    return kExitOk;
}

int exportCommand(const GlobalOptions& options, const std::string& file, std::optional<int> number,
                  std::ostream& out, std::ostream& err) {
    Exchange e;
    if (const int status = openExchange(options, file, number, err, e); status != kExitOk)
        return status;
    // Configuration N is loaded from the saved file into the session's settings, which
    // exportConfig then writes to FILE.
    if (Status s = loadConfig(e.session->settings, e.session->paths.configFile(), e.n,
                              ConfigSource::Saved);
        !s)
        return reportFailure(s, err);
    if (Status s = exportConfig(e.session->settings, e.file); !s)
        return reportFailure(s, err);
    out << "configuration " << e.n << " exported to " << e.file << '\n';
    return kExitOk;
}

int importCommand(const GlobalOptions& options, const std::string& file, std::optional<int> number,
                  std::ostream& out, std::ostream& err) {
    Exchange e;
    if (const int status = openExchange(options, file, number, err, e); status != kExitOk)
        return status;
    Settings& settings = e.session->settings;
    // A failed read stops here, before the config file is touched.
    if (Status imported = importConfig(settings, e.file); !imported)
        return reportFailure(imported, err);
    const std::string configFile = e.session->paths.configFile();
    {
        // The check of which configuration is current and the save are one change, as in set.
        auto change = settings.profiles.begin({});
        if (!change)
            return reportFailure(change.error(), err);
        // Saved together with its macros.
        Status saved = saveConfig(settings, configFile, e.n, MacroCopy::Include);
        // Read whatever the save did; it only matters once the save and the commit succeed.
        const bool current = e.n == readCurrentConfig(settings.profiles, configFile);
        if (saved)
            saved = change->commit();
        if (!saved)
            return reportFailure(saved, err);
        out << e.file << " imported as configuration " << e.n << '\n';
        // Not the current configuration: the mouse keeps what it has.
        if (!current)
            return kExitOk;
    }
    // Into the current configuration: the mouse gets it, as after set.
    e.session.reset();
    // The braces above already ended the change; dropping this session too leaves sendCommitted to
    // open the home afresh from the options and send what was committed.
    return DeviceSession::sendCommitted(options, out, err);
}

int resetCommand(const GlobalOptions& options, std::ostream& out, std::ostream& err) {
    int failure = kExitError;
    auto session = DeviceSession::open(options, out, err, failure);
    if (!session)
        return failure;
    Settings& settings = session->settings();
    const std::string configFile = session->paths().configFile();
    auto change = settings.profiles.begin({}); // as in apply
    if (!change)
        return reportFailure(change.error(), err);
    // A fresh scan, so the presence check below sees the mice connected now.
    session->device().link.Scan();
    const bool mouse = session->mousePresent();
    // As the window does: the record holds the current configuration, whose MACRO_MODE2 the
    // rebuilt Config1 keeps.
    if (Status loaded = session->load(readCurrentConfig(settings.profiles, configFile)); !loaded)
        return reportFailure(loaded, err);
    FactoryResetHooks hooks;
    bool sendsFailed = false, sent = false;
    // Only with a mouse is a push hook given to resetToFactory; the hook returns the push's save
    // status.
    if (mouse)
        hooks.pushSettings = [&] {
            auto pushed = session->push(err);
            // sendsFailed marks a mouse that did not take the settings; sent means no send failed,
            // which is what the warning below relies on.
            sendsFailed = !pushed.everyMouseTookIt();
            sent = pushed.failedSends == 0;
            return std::move(pushed.saved);
        };
    Status reset =
        resetToFactory(settings, configFile, session->paths().macroFile(settings.language), hooks);
    if (reset)
        reset = change->commit();
    if (!reset) {
        // The mouse was changed although the files were not, so the user is told both.
        if (sent)
            err << "zantorctl: the mouse has the factory settings now, but nothing was saved\n";
        return reportFailure(reset, err);
    }
    out << "configurations 1 to 5 restored to their factory settings in " << configFile << '\n';
    if (!mouse)
        out << "no ZANTOR mouse found: the mouse was not updated (run zantorctl apply later)\n";
    // Send failures give an error status even though the files were reset and the success lines
    // printed.
    return sendsFailed ? kExitError : kExitOk;
}

} // namespace

void addApplyCommand(CLI::App& zantorctl, Invocation& run) {
    // Shared so the storage the option writes to lives as long as the callback that reads it.
    auto number = std::make_shared<std::optional<int>>();
    auto* apply = zantorctl.add_subcommand(
        "apply", "Make configuration N current (when given) and send the current one to the "
                 "mouse; also sets the desktop's pointer speed and wheel lines");
    addConfigNumber(*apply, *number, kUserConfigCount, "the configuration to make current");
    // run is captured by reference, so the Invocation must outlive the parse that runs this
    // callback.
    apply->callback(
        [&run, number] { run.status = applyCommand(run.options, *number, run.out, run.err); });
}

namespace {

// export and import: FILE [N].
template <typename Command>
void addExchangeCommand(CLI::App& zantorctl, Invocation& run, const char* name,
                        const char* description, const char* fileHelp, Command command) {
    struct Args {
        std::string file;
        std::optional<int> number;
    };
    // Held by pointer for the same reason as in apply: the parser writes into it and the callback
    // reads it after this function returns.
    auto args = std::make_shared<Args>();
    auto* exchange = zantorctl.add_subcommand(name, description);
    // FILE is required; type_name("") drops the type from its help line.
    exchange->add_option("FILE", args->file, fileHelp)->required()->type_name("");
    addConfigNumber(*exchange, args->number, kUserConfigCount,
                    "the configuration (default: the current one)");
    exchange->callback([&run, args, command] {
        run.status = command(run.options, args->file, args->number, run.out, run.err);
    });
}

} // namespace

void addExportCommand(CLI::App& zantorctl, Invocation& run) {
    addExchangeCommand(zantorctl, run, "export",
                       "Write configuration N with its macros to section Config7 of FILE; other "
                       "sections of FILE stay",
                       "the exchange file to write", exportCommand);
}

void addImportCommand(CLI::App& zantorctl, Invocation& run) {
    addExchangeCommand(zantorctl, run, "import",
                       "Store the configuration exported to FILE as configuration N",
                       "the exchange file to read", importCommand);
}

void addResetCommand(CLI::App& zantorctl, Invocation& run) {
    // reset takes no arguments; the callback only sets the status.
    zantorctl
        .add_subcommand("reset", "Rebuild configurations 1 to 5 from the factory settings and, "
                                 "with a mouse present, send the current one to it")
        ->callback([&run] { run.status = resetCommand(run.options, run.out, run.err); });
}

} // namespace zantor::cli
