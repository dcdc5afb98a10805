// zantorctl auto and notifications: the automatic profiles and the notification switch.
#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/config_number.h"
#include "cli/json_text.h"
#include "platform/desktop/desktop_table.h"
#include "platform/desktop/focus/session_focus.h"
#include "platform/games/game_library_cache.h"
#include "platform/games/game_source.h"
#include "platform/process/game_matcher.h"
#include "platform/text.h"
#include "session/auto_profile_rules.h"
#include "session/program_rule_index.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

namespace zantor::cli {
namespace {

// 0 is how previous is stored: 0 prints "previous", and 3 prints "3".
std::string defaultText(int defaultConfig) {
    return defaultConfig == 0 ? "previous" : std::to_string(defaultConfig);
}

// Loads, lets `change` edit, saves; says what went wrong.
template <class Change>
int changeAutoProfiles(const GlobalOptions& options, const char* command, std::ostream& err,
                       Change change) {
    // Without a session nothing is loaded or saved.
    auto session = CliSession::open(options, err);
    if (!session)
        return kExitError;
    const std::string file = session->paths.autoProfileFile();
    std::vector<std::string> problems;
    // Problems met while loading are printed as warnings but do not stop the change; whatever
    // loaded is what gets edited and saved back.
    AutoProfiles autoProfiles = loadAutoProfiles(session->profiles, file, &problems);
    for (const auto& problem : problems)
        err << "zantorctl " << command << ": " << problem << '\n';
    // `change` returns an exit status; anything but kExitOk ends here before the save, so a
    // refused change leaves the file as it was.
    if (const int status = change(autoProfiles); status != kExitOk)
        return status;
    // The change succeeded but writing failed: the message is printed and the result is
    // kExitError.
    if (const Status saved = saveAutoProfiles(session->profiles, file, autoProfiles); !saved) {
        err << "zantorctl " << command << ": " << saved.error().message << '\n';
        return kExitError;
    }
    return kExitOk;
}

int listRules(const GlobalOptions& options, bool json, bool names, std::ostream& out,
              std::ostream& err) {
    auto session = CliSession::open(options, err);
    if (!session)
        return kExitError;
    std::vector<std::string> problems;
    // As in changeAutoProfiles, load problems go to stderr and the listing goes on with whatever
    // loaded.
    const AutoProfiles a =
        loadAutoProfiles(session->profiles, session->paths.autoProfileFile(), &problems);
    for (const auto& problem : problems)
        err << "zantorctl auto list: " << problem << '\n';
    // --names prints only the programs and returns before the focus description and the game
    // library are read, so their warnings never appear.
    if (names) {
        for (const AutoProfileRule& rule : a.rules)
            out << rule.program << '\n';
        return kExitOk;
    }
    const FocusFollowing focus = describeFocusFollowing(sessionKind(), session->paths.dataRoots());
    const GameLibrary library = readUserGameLibrary();
    for (const auto& problem : library.problems)
        err << "zantorctl auto list: game library: " << problem << '\n';
    if (json) {
        nlohmann::json rules = nlohmann::json::array();
        for (const AutoProfileRule& rule : a.rules) {
            // gameNamedBy gives the installed game a rule's program names, if any; the JSON holds
            // null when there is none.
            const auto game = gameNamedBy(rule.program, library);
            rules.push_back(
                {{"program", rule.program},
                 {"config", rule.config},
                 {"game", game ? nlohmann::json{{"source", game->source}, {"id", game->id}}
                               : nlohmann::json(nullptr)}});
        }
        nlohmann::json doc{{"rules", rules},
                           {"notifications", a.notifications},
                           {"focus", {{"source", focus.how}, {"advice", focus.advice}}}};
        // The default is the string "previous" for 0 and the number otherwise, matching
        // defaultText.
        doc["default"] =
            a.defaultConfig == 0 ? nlohmann::json("previous") : nlohmann::json(a.defaultConfig);
        out << jsonText(doc) << '\n';
        return kExitOk;
    }
    if (a.rules.empty())
        out << "no rules\n";
    // Numbered from 1 in list order, the order in which the first running program's rule is
    // picked.
    for (std::size_t i = 0; i < a.rules.size(); ++i) {
        out << i + 1 << ". " << a.rules[i].program << " -> configuration " << a.rules[i].config;
        if (const auto game = gameNamedBy(a.rules[i].program, library))
            out << " (" << game->source << " game " << game->id << ')';
        out << '\n';
    }
    out << "when no rule matches: " << defaultText(a.defaultConfig) << '\n'
        << "notifications: " << (a.notifications ? "on" : "off") << '\n'
        << "focused window: " << focus.how << '\n';
    // The advice line appears, indented, only when there is advice.
    if (!focus.advice.empty())
        out << "  " << focus.advice << '\n';
    return kExitOk;
}

// The installed games of every source, one a line, by the names a rule may give them: with
// their source and whether they run, or (`names`) the names alone, each once.
int listGames(bool names, std::ostream& out, std::ostream& err) {
    const GameLibrary library = readUserGameLibrary();
    for (const auto& problem : library.problems)
        err << "zantorctl auto games: " << problem << '\n';
    // With --names no processes are scanned, since running state appears only in the full lines.
    const std::vector<std::string> running =
        names ? std::vector<std::string>() : runningGameKeys(library, scanProcesses(), userHome());
    std::string previous;
    for (const InstalledGame& game : library.games) {
        // A rule holds the name as it is: one that no rule can hold is not offered.
        if (!isValidProgramName(game.name))
            continue;
        if (names) {
            // A name is skipped only when it equals the one just before it by namesEqual, and
            // previous is updated on every game. So repeats are dropped when they are adjacent in
            // library.games.
            if (!namesEqual(game.name, previous))
                out << game.name << '\n';
            previous = game.name;
            continue;
        }
        // This is the source's display name, or its raw key when gameSourceOf knows no such
        // source.
        const GameSource* source = gameSourceOf(game.source);
        // The running keys are folded, so the game's key is folded the same way before the search.
        const bool runs =
            std::find(running.begin(), running.end(), foldedName(gameKey(game))) != running.end();
        out << game.name << " (" << (source ? source->name : game.source)
            << (runs ? ", running" : "") << ")\n";
    }
    return kExitOk;
}

int addRule(const GlobalOptions& options, const std::string& program, const std::string& config,
            std::ostream& out, std::ostream& err) {
    // The name is checked before any session is opened, so a bad name is a usage error that
    // touches no file.
    if (!isValidProgramName(program)) {
        err << "zantorctl auto add: '" << program << "' is not a program name (empty, longer than "
            << kMaxProgramNameBytes << " bytes, control characters or blanks at an end)\n";
        return kExitUsage;
    }
    // 1…5: the configurations a rule may name (6 is the tray's own).
    const auto n = parseConfigNumber(config, kAutoConfigCount);
    // A configuration that does not parse is also a usage error, caught before anything is loaded.
    if (!n) {
        err << "zantorctl auto add: '" << config << "' is not a configuration (1 to 5)\n";
        return kExitUsage;
    }
    // The change always succeeds, so status reflects only the session, the load and the save. Per
    // the help text, an existing rule for the program is replaced.
    const int status = changeAutoProfiles(options, "auto add", err, [&](AutoProfiles& a) {
        a.addRule(program, *n);
        return kExitOk;
    });
    // The confirmation is printed only once the file has been saved.
    if (status == kExitOk)
        out << program << " -> configuration " << *n << '\n';
    return status;
}

int removeRule(const GlobalOptions& options, const std::string& program, std::ostream& err) {
    return changeAutoProfiles(options, "auto remove", err, [&](AutoProfiles& a) {
        // No rule for the program means kExitError, so nothing is saved.
        if (a.removeRule(program))
            return kExitOk;
        err << "zantorctl auto remove: no rule for '" << program << "'\n";
        return kExitError;
    });
}

int setDefault(const GlobalOptions& options, const std::string& config, std::ostream& err) {
    // previous is kept as 0.
    const std::optional<int> n =
        config == "previous" ? std::optional(0) : parseConfigNumber(config, kAutoConfigCount);
    if (!n) {
        err << "zantorctl auto default: '" << config
            << "' is not a configuration (1 to 5) or previous\n";
        return kExitUsage;
    }
    return changeAutoProfiles(options, "auto default", err, [&](AutoProfiles& a) {
        a.defaultConfig = *n;
        return kExitOk;
    });
}

int setNotifications(const GlobalOptions& options, const std::string& onOff, std::ostream& out,
                     std::ostream& err) {
    // Only the exact lowercase words are accepted.
    if (onOff != "on" && onOff != "off") {
        err << "zantorctl notifications: expected on or off\n";
        return kExitUsage;
    }
    const int status = changeAutoProfiles(options, "notifications", err, [&](AutoProfiles& a) {
        a.notifications = onOff == "on";
        return kExitOk;
    });
    if (status == kExitOk)
        out << "notifications " << onOff << '\n';
    return status;
}

} // namespace

void addAutoCommand(CLI::App& zantorctl, Invocation& run) {
    struct Args {
        std::string program, config;
        bool json = false, names = false;
    };
    // The fields are shared by all of auto's subcommands and held in a shared_ptr so the callbacks
    // keep them alive after this function returns. require_subcommand(1) means exactly one
    // subcommand runs, so sharing program, config and names does not mix values.
    auto args = std::make_shared<Args>();
    auto* rules = zantorctl.add_subcommand(
        "auto", "Automatic profiles: while PROGRAM (a process name, a Windows program's .exe, "
                "a window class, an installed game's name as its launcher shows it, or "
                "SOURCE:ID, any case) runs or has the focus, configuration N is current. The rule "
                "of the focused program wins, then "
                "the first rule in the list whose program runs.");
    rules->require_subcommand(1);

    auto* add = rules->add_subcommand("add", "Make configuration N current while PROGRAM runs "
                                             "or has the focus (a rule for PROGRAM is replaced)");
    add->add_option("PROGRAM", args->program,
                    "a process name, .exe name, window class, game name or SOURCE:ID")
        ->required();
    add->add_option("N", args->config, "the configuration, 1 to 5")->required();
    // `run` is captured by reference, so the Invocation must outlive parsing; the result reaches
    // the caller through run.status.
    add->callback([&run, args] {
        run.status = addRule(run.options, args->program, args->config, run.out, run.err);
    });

    auto* remove = rules->add_subcommand("remove", "Remove the rule for PROGRAM");
    remove->add_option("PROGRAM", args->program, "the program the rule names")->required();
    remove->callback(
        [&run, args] { run.status = removeRule(run.options, args->program, run.err); });

    auto* list = rules->add_subcommand("list", "The rules in order, the default and whether "
                                               "notifications are on");
    auto* json = list->add_flag("--json", args->json, "print one JSON object");
    // Giving --names together with --json is a parse error.
    list->add_flag("--names", args->names, "print only the rules' programs, one a line")
        ->excludes(json);
    list->callback([&run, args] {
        run.status = listRules(run.options, args->json, args->names, run.out, run.err);
    });

    std::string launchers;
    // The launcher list is built once, when commands are registered: two sources give "first,
    // second".
    for (const GameSource& source : gameSources())
        launchers += (launchers.empty() ? "" : ", ") + std::string(source.name);
    auto* games = rules->add_subcommand("games", "The installed games (" + launchers +
                                                     "), one a line, with their launcher and "
                                                     "whether they run");
    // This shares args->names with list's --names; only one of the two subcommands runs.
    games->add_flag("--names", args->names, "print only the names, each once");
    games->callback([&run, args] { run.status = listGames(args->names, run.out, run.err); });

    auto* fallback = rules->add_subcommand(
        "default", "When no rule matches: configuration N, or the one current before the first "
                   "switch (previous, at first)");
    fallback->add_option("N|previous", args->config, "1 to 5, or previous")->required();
    fallback->callback(
        [&run, args] { run.status = setDefault(run.options, args->config, run.err); });
}

void addNotificationsCommand(CLI::App& zantorctl, Invocation& run) {
    // The string lives in a shared_ptr, so it outlives this function for the option and the
    // callback that read it.
    auto onOff = std::make_shared<std::string>();
    auto* notifications = zantorctl.add_subcommand(
        "notifications", "Desktop notifications of DPI level and profile changes (on at first)");
    notifications->add_option("on|off", *onOff, "on or off")->required();
    notifications->callback(
        [&run, onOff] { run.status = setNotifications(run.options, *onOff, run.out, run.err); });
}

} // namespace zantor::cli
