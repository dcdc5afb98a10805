#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/config_format.h"
#include "cli/config_number.h"
#include "cli/json_text.h"
#include "cli/setting_edits.h"
#include "cli/setting_names.h"
#include "config/config_file.h"
#include "macro/macro_files.h"
#include "skin/function_names.h"

#include <algorithm>
#include <utility>

namespace zantor::cli {

namespace {

// How show prints a configuration.
enum class ShowForm { Text, Json, RawJson };

// One zantorctl run showing configuration `number` (default: the current one), loaded with the
// library's macros as the window lists them (unless `macros` is Without: a setting that names
// none); nullopt when it could not be, told on err.
struct Shown {
    std::unique_ptr<CliSession> session;
    int n = 0;
    int current = 0;
};

enum class Macros { With, Without };

std::optional<Shown> openShown(const GlobalOptions& options, std::optional<int> number,
                               std::ostream& err, Macros macros = Macros::With) {
    auto session = CliSession::open(options, err);
    if (!session)
        return std::nullopt;
    Settings& settings = session->settings;
    const std::string file = session->paths.configFile();
    const int current = readCurrentConfig(session->profiles, file);
    const int n = number ? *number : current;
    if (Status loaded = loadConfig(settings, file, n, ConfigSource::Saved); !loaded) {
        err << "zantorctl: " << loaded.error().message << '\n';
        return std::nullopt;
    }
    // A configuration's copy is only as new as its last save (and a kill between `macro new`'s
    // two saves leaves it older), so the library is what is listed.
    if (macros == Macros::With)
        macro::loadMacroLibrary(settings.macroFiles(), session->paths.macroFile(settings.language),
                                settings.macros);
    return Shown{std::move(session), n, current};
}

// The loaded configuration in the words of set, functions by the English menus' names (set
// takes either language's; Without: by their codes, for a setting that names no function).
nlohmann::ordered_json inSetsWords(CliSession& session, int n, int current,
                                   Macros functions = Macros::With) {
    std::optional<skin::FunctionNames> english;
    if (functions == Macros::With)
        if (auto loaded = skin::loadFunctionNames(session.profiles, session.paths, 1))
            english = std::move(*loaded);
    return settingsToJson(session.settings, n, current, english ? &*english : nullptr);
}

int showCommand(const GlobalOptions& options, std::optional<int> number, ShowForm form,
                std::ostream& out, std::ostream& err) {
    auto shown = openShown(options, number, err);
    if (!shown)
        return kExitError;
    const auto& [session, n, current] = *shown;
    if (form == ShowForm::RawJson) {
        out << jsonText(configToJson(session->settings, n, current)) << '\n';
    } else if (form == ShowForm::Json) {
        out << jsonText(inSetsWords(*session, n, current)) << '\n';
    } else {
        // Without the skin's layout the functions are still described, only not by name.
        const auto names =
            skin::loadFunctionNames(session->profiles, session->paths, session->settings.language);
        printConfig(out, session->settings, n, current, names ? &*names : nullptr);
    }
    return kExitOk;
}

// zantorctl get SETTING [BUTTON|LEVEL]: the value as set takes it.
int getCommand(const GlobalOptions& options, std::optional<int> number, const Arguments& words,
               std::ostream& out, std::ostream& err) {
    const std::string& name = words[0];
    const auto edit = std::find_if(settingEdits().begin(), settingEdits().end(),
                                   [&](const SettingEdit& e) { return e.name == name; });
    if (edit == settingEdits().end()) {
        err << "zantorctl get: '" << name << "' is not a setting; valid:";
        for (const SettingEdit& e : settingEdits())
            err << ' ' << e.name;
        err << '\n';
        return kExitUsage;
    }
    // Only the buttons name functions, macros among them: the other settings need neither the
    // macro library nor the menus' names.
    const Macros macros = name == "button" ? Macros::With : Macros::Without;
    auto shown = openShown(options, number, err, macros);
    if (!shown)
        return kExitError;
    const auto& [session, n, current] = *shown;
    const auto all = inSetsWords(*session, n, current, macros);
    const nlohmann::ordered_json& value = all[std::string(name)];
    // Those that set gives one value per button or level name it first.
    if (value.is_object()) {
        const bool byButton = name == "button";
        const std::optional<int> which =
            words.size() == 2 ? (byButton ? buttonOf(words[1]) : levelOf(words[1])) : std::nullopt;
        if (!which) {
            err << "zantorctl get: " << name << " needs "
                << (byButton ? "a BUTTON: left, right, middle, forward, back, dpi, K0 to K5"
                             : "a LEVEL: 1 to 6")
                << '\n';
            return kExitUsage;
        }
        const std::string key =
            byButton ? std::string(kButtonNames[std::size_t(*which)]) : std::to_string(*which + 1);
        out << settingText(value[key]) << '\n';
        return kExitOk;
    }
    if (words.size() != 1) {
        err << "zantorctl get: " << name << " takes no further word\n";
        return kExitUsage;
    }
    out << settingText(value) << '\n';
    return kExitOk;
}

} // namespace

void addShowCommand(CLI::App& zantorctl, Invocation& run) {
    struct Args {
        std::optional<int> number;
        bool json = false, raw = false;
    };
    auto args = std::make_shared<Args>();
    auto* show = zantorctl.add_subcommand(
        "show", "Configuration N as the window shows it (default: the current one)");
    addConfigNumber(*show, args->number, kTrayConfig,
                    "the configuration (1 to 5, or 6: the one sent to the tray)");
    show->add_flag("--json", args->json, "print one JSON object in the names and values of set");
    show->add_flag("--raw", args->raw, "with --json: the file's own keys and numbers instead");
    show->callback([&run, args] {
        const ShowForm form = !args->json ? ShowForm::Text
                              : args->raw ? ShowForm::RawJson
                                          : ShowForm::Json;
        run.status = showCommand(run.options, args->number, form, run.out, run.err);
    });
}

void addGetCommand(CLI::App& zantorctl, Invocation& run) {
    struct Args {
        std::optional<int> number;
        std::string setting;
        std::optional<std::string> which;
    };
    auto args = std::make_shared<Args>();
    auto* get = zantorctl.add_subcommand(
        "get", "One setting of configuration N as set takes it (default: the current one)");
    get->add_option_function<int>(
           "--config", [args](const int& n) { args->number = n; },
           "the configuration, 1 to 5, or 6: the one sent to the tray")
        ->type_name("N")
        ->check(configNumberCheck(kTrayConfig));
    get->add_option("SETTING", args->setting, "a setting of set")->required()->type_name("");
    get->add_option("BUTTON|LEVEL", args->which,
                    "the button of button, the level of dpi, dpi-on and dpi-colour")
        ->type_name("");
    get->footer("What get prints, set takes back: zantorctl set dpi 2 \"$(zantorctl get dpi 2)\".\n"
                "Example: zantorctl get dpi 2 (prints 1600); zantorctl get dpi-on 2 (on or off)");
    get->callback([&run, args] {
        Arguments words{args->setting};
        if (args->which)
            words.push_back(*args->which);
        run.status = getCommand(run.options, args->number, words, run.out, run.err);
    });
}

} // namespace zantor::cli
