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

nlohmann::ordered_json summary(const Settings& settings, int n, int current,
                               const skin::FunctionNames* names) {
    const MouseConfig& c = settings.config;
    auto buttons = nlohmann::ordered_json::array();
    for (const auto& code : c.buttonFunction)
        buttons.push_back(functionName(settings, names, code));
    int levelsOn = 0;
    for (const bool on : c.dpiEnabled)
        levelsOn += on;
    const int active = c.activeDpiLevel();
    return {
        {"number", n},
        {"current", n == current},
        {"dpiLevel", c.dpiLevel + 1},
        {"dpi", resolutionOfStep(c.dpiStep[std::size_t(active)])},
        {"dpiLevelsOn", levelsOn},
        {"lighting", nameOr(kLightingModeNames, c.ledType)},
        {"pollingRateHz", c.pollingRate < kPollingRatesHz.size()
                              ? nlohmann::ordered_json(kPollingRatesHz[c.pollingRate])
                              : nlohmann::ordered_json(nullptr)},
        {"buttons", buttons},
    };
}

void printSummary(std::ostream& out, const nlohmann::ordered_json& p) {
    out << (p["current"].get<bool>() ? "* " : "  ") << p["number"] << "  DPI " << p["dpiLevel"]
        << " (" << p["dpi"] << " dpi, " << p["dpiLevelsOn"] << " levels on)  "
        << p["lighting"].get<std::string>() << "  ";
    if (p["pollingRateHz"].is_null())
        out << "? Hz";
    else
        out << p["pollingRateHz"] << " Hz";
    out << "  buttons:";
    const char* separator = " ";
    for (const auto& button : p["buttons"]) {
        out << separator << button.get<std::string>();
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
    const int current = readCurrentConfig(session->profiles, file);
    const auto names =
        skin::loadFunctionNames(session->profiles, session->paths, settings.language);
    auto profiles = nlohmann::ordered_json::array();
    for (int n = 1; n <= kUserConfigCount; ++n) {
        if (Status loaded = loadConfig(settings, file, n, ConfigSource::Saved); !loaded) {
            err << "zantorctl: " << loaded.error().message << '\n';
            return kExitError;
        }
        profiles.push_back(summary(settings, n, current, names ? &*names : nullptr));
    }
    if (json) {
        out << jsonText(nlohmann::ordered_json{{"current", current}, {"profiles", profiles}})
            << '\n';
        return kExitOk;
    }
    for (const auto& p : profiles)
        printSummary(out, p);
    return kExitOk;
}

} // namespace

void addProfilesCommand(CLI::App& zantorctl, Invocation& run) {
    auto json = std::make_shared<bool>(false);
    auto* profiles = zantorctl.add_subcommand(
        "profiles", "The five configurations, one line each; * marks the current one");
    profiles->add_flag("--json", *json, "print one JSON object");
    profiles->callback(
        [&run, json] { run.status = profilesCommand(run.options, *json, run.out, run.err); });
}

} // namespace zantor::cli
