#include "session/program_rule_index.h"

#include "platform/text.h"

#include <algorithm>

namespace zantor {
namespace {

constexpr std::size_t kNone = std::size_t(-1);

} // namespace

ProgramRuleIndex::ProgramRuleIndex(const std::vector<AutoProfileRule>& rules) {
    first_.reserve(rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (!rules[i].program.empty())
            first_.emplace(foldedName(rules[i].program), i); // keeps the first
}

std::size_t ProgramRuleIndex::ruleOf(std::string_view name, std::string& buffer) const {
    if (name.empty())
        return kNone;
    buffer = name;
    foldInPlace(buffer);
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
    const std::size_t best =
        std::min(ruleOf(process.name, buffer), ruleOf(process.executable, buffer));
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
