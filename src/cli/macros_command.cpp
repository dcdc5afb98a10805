/*
 * Lists macros from one file. The file is --file if given, otherwise the built-in macro file with
 * --builtin, otherwise the user library of the interface language. The chosen file must exist; it
 * is then loaded into the session's macro tables, and a span over the loaded records is printed as
 * names, as one JSON array, or as text. The option setup makes --file exclude --builtin and
 * --names exclude --json.
 */
#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/json_text.h"
#include "cli/macro_format.h"
#include "macro/macro_files.h"

#include <CLI/CLI.hpp>

namespace zantor::cli {

namespace {

int macrosCommand(const GlobalOptions& options, bool json, bool names, bool builtIn,
                  std::string file, std::ostream& out, std::ostream& err) {
    auto session = CliSession::open(options, err);
    if (!session)
        return kExitError;
    Settings& settings = session->settings;
    // With neither --file nor --builtin, the path follows the configured interface language.
    if (file.empty())
        file =
            builtIn ? session->paths.constMacroFile() : session->paths.macroFile(settings.language);
    if (!session->profiles.exists(file)) {
        err << "zantorctl: cannot read the macro file " << file << '\n';
        return kExitError;
    }

    auto& tables = settings.macros;
    std::span<const macro::MacroRecord> macros;
    // The built-in and user records live in separate arrays of the same tables. The span covers
    // only as many records as the load counted.
    if (builtIn) {
        macro::loadBuiltInMacros(settings.macroFiles(), file, tables);
        macros = {tables.builtInMacros.data(), tables.builtInMacroCount};
    } else {
        macro::loadMacroLibrary(settings.macroFiles(), file, tables);
        macros = {tables.userMacros.data(), tables.userMacroCount};
    }
    // --names is tested first; the options already keep it apart from --json.
    if (names) {
        for (const macro::MacroRecord& m : macros)
            out << m.nameUtf8() << '\n';
    } else if (json) {
        out << jsonText(macrosToJson(macros, settings.language)) << '\n';
    } else {
        out << (builtIn ? "Built-in macros" : "Macros") << " of " << file << '\n';
        printMacros(out, macros, settings.language);
    }
    return kExitOk;
}

} // namespace

void addMacrosCommand(CLI::App& zantorctl, Invocation& run) {
    struct Args {
        bool json = false, names = false, builtIn = false;
        std::string file;
    };
    auto args = std::make_shared<Args>();
    auto* macros = zantorctl.add_subcommand(
        "macros", "The user macro library of the interface language, the built-in macros, or "
                  "any macro file: names, modes, events and the editor's event lines");
    auto* builtIn = macros->add_flag("--builtin", args->builtIn, "the built-in macros");
    macros->add_option("--file", args->file, "the macros of the macro file PATH")
        ->type_name("PATH")
        ->excludes(builtIn);
    auto* json = macros->add_flag("--json", args->json, "print one JSON array");
    macros->add_flag("--names", args->names, "print only the names, one a line")->excludes(json);
    macros->callback([&run, args] {
        run.status = macrosCommand(run.options, args->json, args->names, args->builtIn, args->file,
                                   run.out, run.err);
    });
}

} // namespace zantor::cli
