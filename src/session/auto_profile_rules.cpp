/*
 * Loads and saves the automatic-profile rules and options through a ProfileStore, and checks and
 * matches program names. Loading reads from one snapshot and works around damage: each bad count,
 * rule, default or switch value is skipped or given a fallback, and a message naming the file goes
 * into the optional problems list. Saving refuses an oversized list before touching anything, then
 * clears and rewrites both sections in one batch that reaches the file only at commit. Choosing
 * the deciding rule is left to a ProgramRuleIndex built over the rule list.
 */
#include "session/auto_profile_rules.h"

#include "platform/profile/decimal.h"
#include "platform/profile/ini_document.h"
#include "platform/text.h"
#include "session/program_rule_index.h"

#include <algorithm>
#include <cerrno>

namespace zantor {
namespace {

constexpr const char* kRulesSection = "Rules";
constexpr const char* kOptionsSection = "Options";
constexpr const char* kCountKey = "Count";
constexpr const char* kDefaultKey = "Default";
constexpr const char* kNotificationsKey = "Notifications";
constexpr const char* kPreviousValue = "previous";
// The size passed to every read, one more than kMaxProgramNameBytes; counts, numbers and option
// values are read with the same size as program names.
constexpr std::size_t kValueBuffer = kMaxProgramNameBytes + 1;
constexpr int kMaxRules = kMaxAutoRules;

// Program names and "previous" match in any case, as INI names do.

std::string numbered(const char* key, std::size_t i) {
    // The file numbers keys from 1 while the vector counts from 0, so index 0 gives "Program1" and
    // "Config1".
    return key + std::to_string(i + 1);
}

} // namespace

// An existing rule is changed where it stands, which keeps its place in the first-listed-wins
// order; only a new program is appended, at the lowest priority.
void AutoProfiles::addRule(std::string_view program, int config) {
    for (AutoProfileRule& rule : rules)
        if (namesEqual(rule.program, program)) {
            rule.config = config;
            return;
        }
    rules.push_back(AutoProfileRule{std::string(program), config});
}

bool AutoProfiles::removeRule(std::string_view program) {
    // Every rule naming the program goes, so duplicates read from a hand-edited file, which
    // loading does not merge, are removed together.
    return std::erase_if(rules, [&](const AutoProfileRule& rule) {
               return namesEqual(rule.program, program);
           }) > 0;
}

AutoProfiles loadAutoProfiles(profile::ProfileStore& profiles, const std::string& file,
                              std::vector<std::string>* problems) {
    AutoProfiles result;
    const auto snapshot = profiles.snapshot(file);
    if (!snapshot.exists()) {
        // There but unreadable is no "no rules": say why (the message names the file).
        if (const Error* failure = snapshot.failure(); failure && problems)
            problems->push_back(failure->message);
        return result;
    }
    // Prefixes the file name; does nothing when the caller passed no problems list.
    auto problem = [&](std::string text) {
        if (problems)
            problems->push_back(file + ": " + std::move(text));
    };
    // A negative count reports and reads nothing, because min(count, kMaxRules) is then below 1; a
    // count of 1500 reports and reads rules 1 to 1000.
    const int count = profile::parseDecimal(snapshot.read(kRulesSection, kCountKey, kValueBuffer));
    if (count < 0)
        problem("rule count " + std::to_string(count) + " is below 0; no rules read");
    else if (count > kMaxRules)
        problem("rule count " + std::to_string(count) + " is more than " +
                std::to_string(kMaxRules) + "; the first " + std::to_string(kMaxRules) +
                " are read");
    for (int i = 0; i < std::min(count, kMaxRules); ++i) {
        const std::string key = numbered("Program", std::size_t(i));
        std::string program = snapshot.read(kRulesSection, key, kValueBuffer);
        const int config = profile::parseDecimal(
            snapshot.read(kRulesSection, numbered("Config", std::size_t(i)), kValueBuffer));
        // With a count over kMaxRules, rules missing past the real end are silent, so one message
        // covers them instead of hundreds.
        if (program.empty()) {
            // Past a damaged count, missing rules are expected: one message said so.
            if (count <= kMaxRules)
                problem("rule " + std::to_string(i + 1) + " names no program; left out");
        } else if (config < 1 || config > kAutoConfigCount) {
            problem("rule " + std::to_string(i + 1) + " (" + program + ") names configuration " +
                    std::to_string(config) + ", not 1 to 5; left out");
        } else {
            result.rules.push_back(AutoProfileRule{std::move(program), config});
        }
    }
    // An absent Default reads as "previous", which compares in any case and leaves defaultConfig
    // at 0; "3" sets 3, while "9" or "x" is reported and also leaves 0.
    const std::string fallback =
        snapshot.read(kOptionsSection, kDefaultKey, kValueBuffer, kPreviousValue);
    if (!namesEqual(fallback, kPreviousValue)) {
        const int n = profile::parseDecimal(fallback);
        if (n >= 1 && n <= kAutoConfigCount)
            result.defaultConfig = n;
        else
            problem("default '" + fallback + "' is not 1 to 5 or previous; previous is used");
    }
    const std::string notifications =
        snapshot.read(kOptionsSection, kNotificationsKey, kValueBuffer, "1");
    // Only an exact "0" turns them off, so "yes" or "00" leaves them on, with a message.
    result.notifications = notifications != "0";
    if (notifications != "0" && notifications != "1")
        problem("notifications '" + notifications + "' is not 0 or 1; they stay on");
    return result;
}

Status saveAutoProfiles(profile::ProfileStore& profiles, const std::string& file,
                        const AutoProfiles& autoProfiles) {
    // The check comes before the batch is opened, so a refused save writes nothing.
    if (autoProfiles.rules.size() > std::size_t(kMaxRules))
        return Error{E2BIG, "not saved: " + file + " holds at most " + std::to_string(kMaxRules) +
                                " rules"};
    auto batch = profiles.batch(file);
    // Clearing first drops the keys of an older, longer list: after going from seven rules to two,
    // no "Program7" is left for a later reader.
    batch.clearSection(kRulesSection);
    batch.write(kRulesSection, kCountKey, std::to_string(autoProfiles.rules.size()));
    for (std::size_t i = 0; i < autoProfiles.rules.size(); ++i) {
        batch.write(kRulesSection, numbered("Program", i), autoProfiles.rules[i].program);
        batch.write(kRulesSection, numbered("Config", i),
                    std::to_string(autoProfiles.rules[i].config));
    }
    // 0 is written as "previous", which loading turns back into 0, so the default survives a round
    // trip.
    batch.write(kOptionsSection, kDefaultKey,
                autoProfiles.defaultConfig == 0 ? std::string(kPreviousValue)
                                                : std::to_string(autoProfiles.defaultConfig));
    batch.write(kOptionsSection, kNotificationsKey, autoProfiles.notifications ? "1" : "0");
    // Nothing is written until here; the commit's Status is the result.
    return batch.commit();
}

bool isValidProgramName(std::string_view name) {
    // Lengths are in bytes; a tab (0x09) counts as a control character and is refused, while bytes
    // from 0x80 up pass, so UTF-8 names are allowed.
    return !name.empty() && name.size() <= kMaxProgramNameBytes && name.front() != ' ' &&
           name.back() != ' ' && std::none_of(name.begin(), name.end(), [](unsigned char c) {
               return c < 0x20 || c == 0x7F;
           });
}

bool programMatches(std::string_view ruleProgram, const ProgramNames& names) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        // An empty name never matches, even a rule whose program is empty.
        return !name.empty() && namesEqual(name, ruleProgram);
    });
}

std::optional<std::size_t> decidingRule(const std::vector<AutoProfileRule>& rules,
                                        const ProgramNames& focused,
                                        const std::vector<ProgramNames>& running) {
    // Builds a new index on every call.
    return ProgramRuleIndex(rules).decide(focused, running);
}

} // namespace zantor
