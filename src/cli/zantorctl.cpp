#include "cli/commands.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <span>

namespace zantor::cli {
namespace {

constexpr const char* kFooter =
    "Exit status: 0 done, 1 error, 2 no mouse found, 3 no mouse matches --device,\n"
    "64 arguments that make no sense.\n"
    "'zantorctl help COMMAND' or 'zantorctl COMMAND --help': a command's own help.";

constexpr std::size_t kHelpWidth = 80;

// Breaks the lines of a help text that are wider than `width` at spaces. A row of the option
// or command table goes on under its description.
std::string wrapped(const std::string& text, std::size_t width) {
    std::string result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos)
            indent = 0;
        if (indent > 0) {
            const std::size_t gap = line.find("  ", line.find(' ', indent));
            if (const std::size_t column = line.find_first_not_of(' ', gap);
                gap != std::string::npos && column != std::string::npos && column < width / 2)
                indent = column;
        }
        while (line.size() > width) {
            std::size_t cut = line.rfind(' ', width);
            if (cut == std::string::npos || cut <= indent)
                cut = line.find(' ', width);
            if (cut == std::string::npos)
                break;
            std::size_t rest = line.find_first_not_of(' ', cut);
            result += line.substr(0, line.find_last_not_of(' ', cut) + 1) + '\n';
            line = std::string(indent, ' ') + (rest == std::string::npos ? "" : line.substr(rest));
        }
        result += line + '\n';
    }
    return result;
}

// Help that fits a terminal 80 columns wide.
class HelpFormatter final : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override {
        return wrapped(CLI::Formatter::make_help(app, std::move(name), mode), kHelpWidth);
    }
};

// Every command's help ends with the exit status, once. Set when all commands are there: a
// command takes its parent's footer when it is made.
void addFooters(CLI::App& app) {
    for (CLI::App* command : app.get_subcommands({}))
        addFooters(*command);
    const std::string own = app.get_footer();
    app.footer(own.empty() ? kFooter : own + "\n\n" + kFooter);
}

// The words after the global options, when the first of them is "help": the parser would take
// a command named after it as one to run.
std::optional<Arguments> helpRequest(const Arguments& args) {
    std::size_t i = 0;
    while (i < args.size() && args[i].starts_with("-"))
        i += args[i] == "--home" || args[i] == "--device" ? 2 : 1;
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
        if (word == "--help" || word == "-h") // help --help: the help's own
            break;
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

int runCommands(const Arguments& args, std::ostream& out, std::ostream& err,
                std::span<const CommandRegistration> commands) {
    Invocation run{.out = out, .err = err};
    run.options.commandLine = commandLine(args);
    CLI::App app("Reads and changes the ZANTOR mouse's settings, and drives the mouse.",
                 "zantorctl");
    // One formatter, shared by the commands made after this.
    auto formatter = std::make_shared<HelpFormatter>();
    formatter->column_width(26);
    app.formatter(formatter);
    app.set_version_flag("-V,--version", "zantorctl " ZANTOR_VERSION);
    app.add_option("--home", run.options.home,
                   "use the home folder DIR (default: the build tree it runs from, or "
                   "~/.local/share/zantor for an installed zantorctl)")
        ->type_name("DIR");
    app.add_option("--device", run.options.device,
                   "work on this mouse of several (a change still reaches them all): its "
                   "hidraw node, the sysfs path of its USB device, or its serial (zantorctl "
                   "devices lists them)")
        ->type_name("PATH|SERIAL");
    app.add_flag("--simulate", run.options.simulate,
                 "use the simulated mouse instead of the real one");
    app.add_flag("--real-desktop", run.options.realDesktop,
                 "with --simulate: set the desktop's pointer settings all the same");
    app.add_flag("--trace", run.options.trace,
                 "print every report sent to or read from the mouse (to standard error)");
    // Global options are also taken after the command: zantorctl show --home DIR.
    app.fallthrough();
    for (const CommandRegistration add : commands)
        add(app, run);
    // Listed with the commands; run before the parser (helpRequest).
    app.add_subcommand("help", "Show the help of the tool or of one command: help [COMMAND]");
    addFooters(app);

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
