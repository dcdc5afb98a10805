#pragma once

#include "platform/process/process_scanner.h"
#include "platform/steam/steam_library.h"
#include "session/auto_profile_rules.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zantor {

// The name a Steam game's processes and windows are matched by: "steam:<app id>". A rule may
// name it, or the game's name as the user's Steam library shows it.
std::string steamProgramName(std::string_view appId);
// The app id of the Steam game a rule names (by app id, or by an installed game's name); empty
// when it names none.
std::string steamAppIdOfRule(std::string_view program, const SteamLibrary& library);
// The names a process is matched by: its name, executable, command name and Steam game.
ProgramNames processNames(const RunningProcess& process);

// The rules by program name, in any case: a name is looked up once, not compared with every
// rule, which keeps a thousand rules against two thousand processes cheap. A rule naming an
// installed Steam game by its name also matches the game's app id (and the name still matches
// a program of that name). A window class steam_app_<id> matches the game of that app id.
class ProgramRuleIndex {
public:
    explicit ProgramRuleIndex(const std::vector<AutoProfileRule>& rules = {},
                              const SteamLibrary& library = {});

    // The first listed rule naming one of `names`; nullopt when none does.
    std::optional<std::size_t> firstMatch(const ProgramNames& names) const;
    // The first listed rule naming a process (by any of processNames).
    std::optional<std::size_t> firstRunning(const std::vector<RunningProcess>& processes) const;
    std::optional<std::size_t> ruleOf(const RunningProcess& process) const;
    // As decidingRule: the focused program's rule, else the first listed running one's.
    std::optional<std::size_t> decide(const ProgramNames& focused,
                                      const std::vector<ProgramNames>& running) const;
    bool empty() const { return first_.empty(); }

private:
    // The rule of one name, folded in `buffer` (kept to spare allocations); npos when none.
    std::size_t ruleOf(std::string_view name, std::string& buffer) const;

    std::unordered_map<std::string, std::size_t> first_; // folded name → first rule
};

} // namespace zantor
