#include "cli/commands.h"

#include <CLI/CLI.hpp>

#include <optional>

namespace zantor::cli {
namespace {

// Every command of the tool. A new command is one function that adds it, listed here.
constexpr CommandRegistration kCommands[]{
    addShowCommand,    addProfilesCommand, addSetCommand,    addMacrosCommand,
    addMacroCommand,   addApplyCommand,    addExportCommand, addImportCommand,
    addResetCommand,   addHistoryCommand, addListenCommand,   addAutoCommand,   addNotificationsCommand,
    addDevicesCommand, addDecodeCommand,   addPressCommand,  addInjectCommand,
};

constexpr const char* kFooter =
    "Exit status: 0 done, 1 error, 2 no mouse found, 64 arguments that make no sense.\n"
    "'zantorctl help COMMAND' or 'zantorctl COMMAND --help' shows a command's own help.";

// Help lines fit a terminal: the option column is as wide as the longest option needs.
void setLayout(CLI::App& app) {
    app.get_formatter()->column_width(26);
    const std::string own = app.get_footer();
    app.footer(own.empty() ? kFooter : own + "\n\n" + kFooter);
}

// The words after the global options, when the first of them is "help": the parser would take
// a command named after it as one to run.
std::optional<Arguments> helpRequest(const Arguments& args) {
    std::size_t i = 0;
    while (i < args.size() && args[i].starts_with("-"))
        i += args[i] == "--home" ? 2 : 1;
    if (i >= args.size() || args[i] != "help")
        return std::nullopt;
    return Arguments(args.begin() + std::ptrdiff_t(i) + 1, args.end());
}

// zantorctl help [COMMAND [SUBCOMMAND]]
int showHelp(const CLI::App& zantorctl, const Arguments& words, std::ostream& out,
             std::ostream& err) {
    const CLI::App* shown = &zantorctl;
    std::string usageName = "zantorctl";
    for (const std::string& word : words) {
        try {
            shown = shown->get_subcommand(word);
        } catch (const CLI::OptionNotFound&) {
            err << "zantorctl: unknown command '" << word << "' (see " << usageName << " --help)\n";
            return kExitUsage;
        }
        usageName += " " + word;
    }
    out << zantorctl.get_formatter()->make_help(shown, usageName, CLI::AppFormatMode::Normal);
    return kExitOk;
}

// The run as the user typed it, for the history: words with blanks or quotes quoted.
std::string commandLine(const Arguments& args) {
    std::string line = "zantorctl";
    for (const std::string& arg : args) {
        line += ' ';
        if (!arg.empty() && arg.find_first_of(" \t'\"\\") == std::string::npos) {
            line += arg;
            continue;
        }
        line += '"';
        for (const char c : arg)
            line += (c == '"' || c == '\\') ? std::string{'\\', c} : std::string{c};
        line += '"';
    }
    return line;
}

} // namespace

int runZantorctl(const Arguments& args, std::ostream& out, std::ostream& err) {
    Invocation run{.out = out, .err = err};
    run.options.commandLine = commandLine(args);
    CLI::App app("Reads and changes the ZANTOR mouse's settings, and drives the mouse.",
                 "zantorctl");
    setLayout(app);
    app.set_version_flag("-V,--version", "zantorctl " ZANTOR_VERSION);
    app.add_option("--home", run.options.home,
                   "use the home folder DIR (default: the program's own folder)")
        ->type_name("DIR");
    app.add_flag("--simulate", run.options.simulate,
                 "use the simulated mouse instead of the real one");
    app.add_flag("--trace", run.options.trace,
                 "print every report sent to or read from the mouse (to standard error)");
    // Global options are also taken after the command: zantorctl show --home DIR.
    app.fallthrough();
    for (const CommandRegistration add : kCommands)
        add(app, run);
    // Listed with the commands; run before the parser (helpRequest).
    app.add_subcommand("help", "Show the help of the tool or of one command: help [COMMAND]");
    for (CLI::App* command : app.get_subcommands({}))
        setLayout(*command);

    if (const auto words = helpRequest(args))
        return showHelp(app, *words, out, err);

    // CLI11 takes the words last first.
    std::vector<std::string> words(args.rbegin(), args.rend());
    try {
        app.parse(words);
    } catch (const CLI::Success& e) { // --help, --version
        return app.exit(e, out, err);
    } catch (const CLI::ExtrasError& e) {
        // Before any command, the first word left over is what was meant as one.
        const auto left = app.remaining();
        if (app.get_subcommands().empty() && !left.empty() && !left.front().starts_with("-")) {
            err << "zantorctl: unknown command '" << left.front() << "' (see zantorctl --help)\n";
            return kExitUsage;
        }
        err << "zantorctl: " << e.what() << " (see --help)\n";
        return kExitUsage;
    } catch (const CLI::ParseError& e) {
        err << "zantorctl: " << e.what() << " (see --help)\n";
        return kExitUsage;
    }
    if (app.get_subcommands().empty()) {
        err << "zantorctl: no command given (see zantorctl --help)\n";
        return kExitUsage;
    }
    return run.status;
}

} // namespace zantor::cli
