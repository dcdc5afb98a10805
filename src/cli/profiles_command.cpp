// zantorctl profiles: the five configurations at a glance.
#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/config_format.h"
#include "cli/json_text.h"
#include "cli/setting_names.h"
#include "config/config_file.h"
#include "skin/function_names.h"

#include <CLI/CLI.hpp>

namespace zantor::cli {
namespace {

// The number of DPI levels switched on, from 0 up to the size of dpiEnabled.
int levelsOn(const MouseConfig& c) {
    int on = 0;
    for (const bool enabled : c.dpiEnabled)
        on += enabled;
    return on;
}

// One configuration in the words of set and show --json.
nlohmann::ordered_json summary(const Settings& settings, int n, int current,
                               const skin::FunctionNames* names) {
    // Each key is taken from settingsToJson, so names and values match set and show --json. The
    // one addition is resolution, which is null when resolutionOfStep gives 0 or less.
    const MouseConfig& c = settings.config;
    auto all = settingsToJson(settings, n, current, names);
    const int resolution = resolutionOfStep(c.dpiStep[std::size_t(c.activeDpiLevel())]);
    return {
        {"config", n},
        {"dpi-active", all["dpi-active"]},
        {"resolution", resolution > 0 ? nlohmann::ordered_json(resolution) : nullptr},
        {"levels-on", levelsOn(c)},
        {"lighting", all["lighting"]},
        {"polling-rate", all["polling-rate"]},
        {"button", all["button"]},
    };
}

void printSummary(std::ostream& out, const Settings& settings, int n, int current,
                  const skin::FunctionNames* names) {
    const MouseConfig& c = settings.config;
    // A "*" marks the current configuration. The DPI level is shown 1-based as dpiLevel + 1.
    out << (n == current ? "* " : "  ") << n << "  DPI " << c.dpiLevel + 1 << " ("
        << resolutionOfStep(c.dpiStep[std::size_t(c.activeDpiLevel())]) << " dpi, " << levelsOn(c)
        << " levels on)  " << nameOr(kLightingModeNames, c.ledType) << "  ";
    // A polling-rate index beyond the table prints "? Hz" instead of indexing past it.
    if (c.pollingRate < kPollingRatesHz.size())
        out << kPollingRatesHz[c.pollingRate] << " Hz";
    else
        out << "? Hz";
    out << "  buttons:";
    const char* separator = " ";
    for (const auto& code : c.buttonFunction) {
        out << separator << functionName(settings, names, code);
        separator = ", ";
    }
    out << '\n';
}

int profilesCommand(const GlobalOptions& options, bool json, std::ostream& out, std::ostream& err) {
    auto session = CliSession::open(options, err);
    if (!session)
        return kExitError;
    Settings& settings = session->settings;
    const std::string file = session->paths.configFile();
    // The current configuration number marks one entry: with "*" in text, and as "current" in
    // JSON.
    const int current = readCurrentConfig(session->profiles, file);
    // The JSON names functions as set takes them, the lines as the window shows them.
    const auto names = skin::loadFunctionNames(session->profiles, session->paths,
                                               json ? 1 : settings.language.load());
    auto profiles = nlohmann::ordered_json::array();
    // Each loadConfig overwrites settings.config, so each configuration is summarised before the
    // next one is loaded. A load failure stops with kExitError; text lines already printed stay
    // printed, but the JSON is never written.
    for (int n = 1; n <= kUserConfigCount; ++n) {
        if (Status loaded = loadConfig(settings, file, n, ConfigSource::Saved); !loaded) {
            err << "zantorctl: " << loaded.error().message << '\n';
            return kExitError;
        }
        if (json)
            profiles.push_back(summary(settings, n, current, names ? &*names : nullptr));
        else
            printSummary(out, settings, n, current, names ? &*names : nullptr);
    }
    if (json)
        out << jsonText(nlohmann::ordered_json{{"current", current}, {"profiles", profiles}})
            << '\n';
    return kExitOk;
}

} // namespace

void addProfilesCommand(CLI::App& zantorctl, Invocation& run) {
    // The flag's target is held by shared_ptr, so it outlives this function for the parser and the
    // callback.
    auto json = std::make_shared<bool>(false);
    auto* profiles = zantorctl.add_subcommand(
        "profiles", "The five configurations, one line each; * marks the current one");
    profiles->add_flag("--json", *json, "print one JSON object");
    profiles->callback(
        [&run, json] { run.status = profilesCommand(run.options, *json, run.out, run.err); });
}

} // namespace zantor::cli
