// zantorctl set: change settings of a configuration as the window does, save, and push when the
// configuration is the current one and the mouse is there.
#include "cli/commands.h"
#include "cli/config_number.h"
#include "cli/device_commands.h"
#include "cli/device_session.h"
#include "cli/setting_edits.h"
#include "config/config_file.h"
#include "skin/function_names.h"

#include <CLI/CLI.hpp>

namespace zantor::cli {
namespace {

int setCommand(const GlobalOptions& options, std::optional<int> number,
               const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    int failure = kExitError;
    auto session = DeviceSession::open(options, out, err, failure);
    if (!session)
        return failure;
    Settings& settings = session->settings();
    const std::string file = session->paths().configFile();
    // From reading which configuration is current to the push's last save, one step for every
    // other writer: a rule's switch (or its switch back) in the window or listen between them
    // would be undone by a push of the configuration read before it.
    auto change = settings.profiles.begin({});
    if (!change) {
        err << "zantorctl: " << change.error().message << '\n';
        return kExitError;
    }
    const int current = readCurrentConfig(settings.profiles, file);
    // Both are one of the five: the parser checks --config, readCurrentConfig falls back to 1.
    const int n = number ? *number : current;
    if (Status loaded = session->load(n); !loaded) {
        err << "zantorctl: " << loaded.error().message << '\n';
        return kExitError;
    }
    settings.currentConfig = current;

    auto& profiles = settings.profiles;
    const auto interfaceNames =
        skin::loadFunctionNames(profiles, session->paths(), settings.language);
    const auto englishNames = skin::loadFunctionNames(profiles, session->paths(), 1);
    EditContext context{.settings = settings,
                        .interfaceNames = interfaceNames ? &*interfaceNames : nullptr,
                        .englishNames = englishNames ? &*englishNames : nullptr};
    if (const auto error = applySettings(context, words)) {
        err << "zantorctl set: " << *error << "\nzantorctl: nothing was saved\n";
        return kExitUsage;
    }
    for (const std::string& note : context.notes)
        err << "zantorctl: " << note << '\n';

    if (n == current) {
        session->device().link.Scan();
        if (session->mousePresent()) {
            auto pushed = session->push(err); // saves as apply does
            if (pushed.saved)
                pushed.saved = change->commit();
            if (!pushed.saved)
                return reportNotSaved(pushed, n, err);
            if (!pushed.everyMouseTookIt())
                return kExitError;
            out << "configuration " << n << " saved and applied to the mouse\n";
            return kExitOk;
        }
        reportNoMouse(session->device().link, err); // says why, as apply would
    }
    Status saved = saveConfig(settings, file, n, MacroCopy::Leave);
    if (saved)
        saved = change->commit();
    if (!saved) {
        err << "zantorctl: " << saved.error().message << '\n';
        return kExitError;
    }
    out << "configuration " << n << " saved";
    if (n == current)
        out << "; the mouse was not updated (run zantorctl apply later)";
    out << '\n';
    return kExitOk;
}

std::string settingsHelp() {
    std::string text = "Settings and their values:\n";
    for (const SettingEdit& edit : settingEdits())
        text += "  " + std::string(edit.name) + " " + std::string(edit.values) + "\n";
    text += "BUTTON: left, right, middle, forward, back, dpi, or K0 to K5. FUNCTION: a code 0 to "
            "54, a function's name as the menus show it (\"Volume Up\", \"DPI Cycle\"), or a "
            "macro's name. LEVEL: 1 to 6. MODE: Breathing, Color-cycle, Steady, Off, or 0 to 3. "
            "NAME: Yellow, Blue, Pink, Green, Red, Cyan, White.\n"
            "Example: zantorctl set --config 2 dpi 2 1600 button back \"Volume Up\"";
    return text;
}

} // namespace

void addSetCommand(CLI::App& zantorctl, Invocation& run) {
    struct Args {
        std::optional<int> number;
        std::vector<std::string> words;
    };
    auto args = std::make_shared<Args>();
    auto* set = zantorctl.add_subcommand(
        "set", "Change settings of configuration N as the window does, save them once, and send "
               "them to the mouse when N is the current configuration");
    set->add_option_function<int>(
           "--config", [args](const int& n) { args->number = n; },
           "the configuration to change, 1 to 5 (default: the current one)")
        ->type_name("N")
        ->check(configNumberCheck(kUserConfigCount));
    set->add_option("SETTING VALUE", args->words, "one or more settings, each with its values")
        ->required()
        ->type_name("");
    set->footer(settingsHelp());
    set->callback([&run, args] {
        run.status = setCommand(run.options, args->number, args->words, run.out, run.err);
    });
}

} // namespace zantor::cli
