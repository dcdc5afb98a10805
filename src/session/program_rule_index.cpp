#include "session/program_rule_index.h"

#include "platform/text.h"

#include <algorithm>

namespace zantor {
namespace {

constexpr std::size_t kNone = std::size_t(-1);
constexpr std::string_view kSteamPrefix = "steam:";
// Proton's windows under XWayland; folded, as names are looked up.
constexpr std::string_view kSteamWindowPrefix = "steam_app_";

} // namespace

std::string steamProgramName(std::string_view appId) {
    return std::string(kSteamPrefix) + std::string(appId);
}

std::string steamAppIdOfRule(std::string_view program, const SteamLibrary& library) {
    if (program.size() > kSteamPrefix.size() &&
        namesEqual(program.substr(0, kSteamPrefix.size()), kSteamPrefix) &&
        isSteamAppId(program.substr(kSteamPrefix.size())))
        return std::string(program.substr(kSteamPrefix.size()));
    const SteamGame* game = library.byName(program);
    return game ? game->appId : std::string();
}

ProgramNames processNames(const RunningProcess& process) {
    ProgramNames names{process.name, process.executable, process.commandName};
    for (const std::string* id : {&process.steamAppId, &process.steamGameId})
        if (!id->empty())
            names.push_back(steamProgramName(*id));
    return names;
}

ProgramRuleIndex::ProgramRuleIndex(const std::vector<AutoProfileRule>& rules,
                                   const SteamLibrary& library) {
    first_.reserve(rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (rules[i].program.empty())
            continue;
        first_.emplace(foldedName(rules[i].program), i); // keeps the first
        if (const SteamGame* game = library.byName(rules[i].program))
            first_.emplace(steamProgramName(game->appId), i);
    }
}

std::size_t ProgramRuleIndex::ruleOf(std::string_view name, std::string& buffer) const {
    if (name.empty())
        return kNone;
    buffer = name;
    foldInPlace(buffer);
    if (buffer.starts_with(kSteamWindowPrefix) &&
        isSteamAppId(std::string_view(buffer).substr(kSteamWindowPrefix.size())))
        buffer.replace(0, kSteamWindowPrefix.size(), kSteamPrefix);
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
    for (const std::string* id : {&process.steamAppId, &process.steamGameId})
        if (!id->empty())
            best = std::min(best, ruleOf(steamProgramName(*id), buffer));
    return best == kNone ? std::nullopt : std::optional(best);
}

std::optional<std::size_t>
ProgramRuleIndex::decide(const ProgramNames& focused,
                         const std::vector<ProgramNames>& running) const {
    if (const auto rule = firstMatch(focused))
        return rule;
    std::optional<std::size_t> best;
    for (const ProgramNames& names : running)
        if (const auto rule = firstMatch(names))
            best = std::min(best.value_or(*rule), *rule);
    return best;
}

} // namespace zantor
