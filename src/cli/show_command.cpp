#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/config_format.h"
#include "cli/config_number.h"
#include "cli/json_text.h"
#include "config/config_file.h"
#include "macro/macro_files.h"
#include "skin/function_names.h"

namespace zantor::cli {

namespace {

int showCommand(const GlobalOptions& options, std::optional<int> number, bool json,
                std::ostream& out, std::ostream& err) {
    auto session = CliSession::open(options, err);
    if (!session)
        return kExitError;
    Settings& settings = session->settings;
    const std::string file = session->paths.configFile();

    const int current = readCurrentConfig(session->profiles, file);
    const int n = number ? *number : current;
    if (Status loaded = loadConfig(settings, file, n, ConfigSource::Saved); !loaded) {
        err << "zantorctl: " << loaded.error().message << '\n';
        return kExitError;
    }
    // The window lists the library whichever configuration it shows; a configuration's copy is
    // only as new as its last save (and a kill between `macro new`'s two saves leaves it older).
    macro::loadMacroLibrary(settings.macroFiles(), session->paths.macroFile(settings.language),
                            settings.macros);

    if (json)
        out << jsonText(configToJson(settings, n, current)) << '\n';
    else {
        // Without the skin's layout the functions are still described, only not by name.
        const auto names =
            skin::loadFunctionNames(session->profiles, session->paths, settings.language);
        printConfig(out, settings, n, current, names ? &*names : nullptr);
    }
    return kExitOk;
}

} // namespace

void addShowCommand(CLI::App& zantorctl, Invocation& run) {
    struct Args {
        std::optional<int> number;
        bool json = false;
    };
    auto args = std::make_shared<Args>();
    auto* show = zantorctl.add_subcommand(
        "show", "Configuration N as the window shows it (default: the current one)");
    addConfigNumber(*show, args->number, kTrayConfig,
                    "the configuration (1 to 5, or 6: the one sent to the tray)");
    show->add_flag("--json", args->json, "print one JSON object");
    show->callback([&run, args] {
        run.status = showCommand(run.options, args->number, args->json, run.out, run.err);
    });
}

} // namespace zantor::cli
