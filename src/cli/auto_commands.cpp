// zantorctl auto and notifications: the automatic profiles and the notification switch.
#include "cli/cli_session.h"
#include "cli/commands.h"
#include "config/auto_profile_rules.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace zantor::cli {
namespace {

constexpr const char* kAutoUsage =
    "zantorctl auto: expected add PROGRAM N, remove PROGRAM, list [--json] or "
    "default N|previous\n";

// 1…5: the configurations a rule may name (6 is the tray's own).
bool parseRuleConfig(const std::string& text, int& n) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    return error == std::errc() && end == text.data() + text.size() && n >= 1 &&
           n <= kAutoConfigCount;
}

std::string defaultText(int defaultConfig) {
    return defaultConfig == 0 ? "previous" : std::to_string(defaultConfig);
}

// Loads, lets `change` edit, saves; says what went wrong.
template <class Change>
int changeAutoProfiles(const GlobalOptions& options, const char* command, std::ostream& err,
                       Change change) {
    auto session = CliSession::open(options, err);
    if (!session)
        return kExitError;
    const std::string file = session->paths.autoProfileFile();
    std::vector<std::string> problems;
    AutoProfiles autoProfiles = loadAutoProfiles(session->profiles, file, &problems);
    for (const auto& problem : problems)
        err << "zantorctl " << command << ": " << problem << '\n';
    if (const int status = change(autoProfiles); status != kExitOk)
        return status;
    if (const Status saved = saveAutoProfiles(session->profiles, file, autoProfiles); !saved) {
        err << "zantorctl " << command << ": not saved: " << saved.error().message << '\n';
        return kExitError;
    }
    return kExitOk;
}

int listRules(const GlobalOptions& options, bool json, std::ostream& out, std::ostream& err) {
    auto session = CliSession::open(options, err);
    if (!session)
        return kExitError;
    std::vector<std::string> problems;
    const AutoProfiles a =
        loadAutoProfiles(session->profiles, session->paths.autoProfileFile(), &problems);
    for (const auto& problem : problems)
        err << "zantorctl auto list: " << problem << '\n';
    if (json) {
        nlohmann::json rules = nlohmann::json::array();
        for (const AutoProfileRule& rule : a.rules)
            rules.push_back({{"program", rule.program}, {"config", rule.config}});
        nlohmann::json doc{{"rules", rules}, {"notifications", a.notifications}};
        doc["default"] =
            a.defaultConfig == 0 ? nlohmann::json("previous") : nlohmann::json(a.defaultConfig);
        out << doc.dump(2) << '\n';
        return kExitOk;
    }
    if (a.rules.empty())
        out << "no rules\n";
    for (std::size_t i = 0; i < a.rules.size(); ++i)
        out << i + 1 << ". " << a.rules[i].program << " -> configuration " << a.rules[i].config
            << '\n';
    out << "when no rule matches: " << defaultText(a.defaultConfig) << '\n'
        << "notifications: " << (a.notifications ? "on" : "off") << '\n';
    return kExitOk;
}

} // namespace

int autoCommand(const GlobalOptions& options, const Arguments& args, std::ostream& out,
                std::ostream& err) {
    const std::string sub = args.empty() ? "" : args[0];
    if (sub == "add" && args.size() == 3) {
        const std::string& program = args[1];
        int n = 0;
        if (!isValidProgramName(program)) {
            err << "zantorctl auto add: '" << program
                << "' is not a program name (empty, control characters or blanks at an end)\n";
            return kExitUsage;
        }
        if (!parseRuleConfig(args[2], n)) {
            err << "zantorctl auto add: '" << args[2] << "' is not a configuration (1 to 5)\n";
            return kExitUsage;
        }
        const int status = changeAutoProfiles(options, "auto add", err, [&](AutoProfiles& a) {
            a.addRule(program, n);
            return kExitOk;
        });
        if (status == kExitOk)
            out << program << " -> configuration " << n << '\n';
        return status;
    }
    if (sub == "remove" && args.size() == 2) {
        return changeAutoProfiles(options, "auto remove", err, [&](AutoProfiles& a) {
            if (a.removeRule(args[1]))
                return kExitOk;
            err << "zantorctl auto remove: no rule for '" << args[1] << "'\n";
            return kExitError;
        });
    }
    if (sub == "list" && (args.size() == 1 || (args.size() == 2 && args[1] == "--json")))
        return listRules(options, args.size() == 2, out, err);
    if (sub == "default" && args.size() == 2) {
        int n = 0;
        if (args[1] != "previous" && !parseRuleConfig(args[1], n)) {
            err << "zantorctl auto default: '" << args[1]
                << "' is not a configuration (1 to 5) or previous\n";
            return kExitUsage;
        }
        return changeAutoProfiles(options, "auto default", err, [&](AutoProfiles& a) {
            a.defaultConfig = n;
            return kExitOk;
        });
    }
    err << kAutoUsage;
    return kExitUsage;
}

int notificationsCommand(const GlobalOptions& options, const Arguments& args, std::ostream& out,
                         std::ostream& err) {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
        err << "zantorctl notifications: expected on or off\n";
        return kExitUsage;
    }
    const bool on = args[0] == "on";
    const int status = changeAutoProfiles(options, "notifications", err, [&](AutoProfiles& a) {
        a.notifications = on;
        return kExitOk;
    });
    if (status == kExitOk)
        out << "notifications " << args[0] << '\n';
    return status;
}

} // namespace zantor::cli
