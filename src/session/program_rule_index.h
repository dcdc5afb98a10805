#pragma once

#include "platform/games/installed_game.h"
#include "platform/process/game_matcher.h"
#include "platform/process/process_scanner.h"
#include "session/auto_profile_rules.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zantor {

// The rules by program name, in any case: a name is looked up once, not compared with every
// rule, which keeps a thousand rules against two thousand processes cheap. A rule may name an
// installed game as its launcher shows it, or by its game key ("<source>:<id>", or a window
// class its source gives the game's windows): it then matches the game's processes (by the id
// their launcher put in their environment, or by their program inside the game's folder) and
// its windows, and a program of that name still matches.
class ProgramRuleIndex {
public:
    explicit ProgramRuleIndex(const std::vector<AutoProfileRule>& rules = {},
                              const GameLibrary& library = {}, const std::string& home = {});

    // The first listed rule naming one of `names`; nullopt when none does.
    std::optional<std::size_t> firstMatch(const ProgramNames& names) const;
    // The first listed rule naming a process (by any of namesOf).
    std::optional<std::size_t> firstRunning(const std::vector<RunningProcess>& processes) const;
    std::optional<std::size_t> ruleOf(const RunningProcess& process) const;
    // As decidingRule: the focused program's rule, else the first listed running one's.
    std::optional<std::size_t> decide(const ProgramNames& focused,
                                      const std::vector<ProgramNames>& running) const;
    // The names a process is matched by: its name, executable, command name and game keys.
    ProgramNames namesOf(const RunningProcess& process) const;
    bool empty() const { return first_.empty(); }

private:
    // The rule of one name, folded in `buffer` (kept to spare allocations); npos when none.
    std::size_t ruleOf(std::string_view name, std::string& buffer) const;

    std::unordered_map<std::string, std::size_t> first_; // folded name → first rule
    GameMatcher matcher_;                                // the folders of the games named
};

} // namespace zantor
