/*
 * Finds, for a program or a process, the earliest listed automatic-profile rule that names it. The
 * constructor fills a map from folded name to the lowest rule index: each rule's program name, its
 * game key when the name reads as one, and the keys of installed games a rule names by name or
 * key. The folders of those games go to matcher_. A lookup folds each name, turns a window class
 * into a game key, and keeps the smallest index over all names tried. decide() prefers the focused
 * program's rule over any running program's.
 */
#include "session/program_rule_index.h"

#include "platform/games/game_source.h"
#include "platform/text.h"

#include <algorithm>

namespace zantor {
namespace {

// The largest size_t, so std::min with any real index keeps the index and only stays kNone when
// nothing matched.
constexpr std::size_t kNone = std::size_t(-1);

} // namespace

ProgramRuleIndex::ProgramRuleIndex(const std::vector<AutoProfileRule>& rules,
                                   const GameLibrary& library, const std::string& home) {
    first_.reserve(rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (rules[i].program.empty())
            continue;
        // emplace never overwrites, so among rules whose names fold alike the earliest keeps the
        // entry: rules 0 and 3 naming the same program both map to 0.
        first_.emplace(foldedName(rules[i].program), i); // keeps the first
        if (const auto key = gameKeyOfName(rules[i].program))
            first_.emplace(*key, i);
    }
    // Games named by a rule, by their name or key: their keys, and their folders to match.
    std::vector<const InstalledGame*> named;
    for (const InstalledGame& game : library.games) {
        const std::string key = foldedName(gameKey(game));
        if (const auto byName = first_.find(foldedName(game.name)); byName != first_.end()) {
            // The first listed of a rule by name and one by key decides.
            const auto [it, added] = first_.emplace(key, byName->second);
            it->second = std::min(it->second, byName->second);
            named.push_back(&game);
        } else if (first_.contains(key)) {
            named.push_back(&game);
        }
    }
    matcher_ = GameMatcher(named, home);
}

std::size_t ProgramRuleIndex::ruleOf(std::string_view name, std::string& buffer) const {
    // Empty names, such as a process with no folder game, never match, even a rule whose folded
    // name is empty.
    if (name.empty())
        return kNone;
    buffer = name;
    foldInPlace(buffer);
    windowClassToGameKey(buffer);
    const auto it = first_.find(buffer);
    return it == first_.end() ? kNone : it->second;
}

std::optional<std::size_t> ProgramRuleIndex::firstMatch(const ProgramNames& names) const {
    std::size_t best = kNone;
    std::string buffer;
    for (const std::string& name : names)
        best = std::min(best, ruleOf(name, buffer));
    return best == kNone ? std::nullopt : std::optional(best);
}

std::optional<std::size_t>
ProgramRuleIndex::firstRunning(const std::vector<RunningProcess>& processes) const {
    std::optional<std::size_t> best;
    for (const RunningProcess& process : processes)
        if (const auto rule = ruleOf(process))
            best = std::min(best.value_or(*rule), *rule);
    return best;
}

std::optional<std::size_t> ProgramRuleIndex::ruleOf(const RunningProcess& process) const {
    std::string buffer;
    std::size_t best = std::min({ruleOf(process.name, buffer), ruleOf(process.executable, buffer),
                                 ruleOf(process.commandName, buffer)});
    for (const std::string& key : process.gameKeys)
        best = std::min(best, ruleOf(key, buffer));
    // A process whose program lies inside a named game's folder matches that game's key.
    best = std::min(best, ruleOf(matcher_.folderGameOf(process), buffer));
    return best == kNone ? std::nullopt : std::optional(best);
}

ProgramNames ProgramRuleIndex::namesOf(const RunningProcess& process) const {
    ProgramNames names{process.name, process.executable, process.commandName};
    for (std::string& key : matcher_.gameKeysOf(process))
        names.push_back(std::move(key));
    return names;
}

std::optional<std::size_t>
ProgramRuleIndex::decide(const ProgramNames& focused,
                         const std::vector<ProgramNames>& running) const {
    // A focused program with any rule decides, even when a running program's rule is listed
    // earlier.
    if (const auto rule = firstMatch(focused))
        return rule;
    std::optional<std::size_t> best;
    for (const ProgramNames& names : running)
        if (const auto rule = firstMatch(names))
            best = std::min(best.value_or(*rule), *rule);
    return best;
}

} // namespace zantor
