#pragma once

#include "config/config_file.h"
#include "platform/profile/profile_store.h"
#include "platform/result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

inline constexpr int kAutoConfigCount = kUserConfigCount; // rules name configurations 1…5
// More rules than anyone keeps; a damaged count does not make the reader loop for long.
inline constexpr int kMaxAutoRules = 1000;
// The longest program name the file gives back whole.
inline constexpr std::size_t kMaxProgramNameBytes = 255;

// While `program` runs or has the focus, configuration `config` is the current one.
struct AutoProfileRule {
    std::string program;
    int config = 1;
    bool operator==(const AutoProfileRule&) const = default;
};

// The automatic profiles and the notification switch, as kept in autoprofile.ini of the home.
struct AutoProfiles {
    std::vector<AutoProfileRule> rules; // the first listed wins among running programs
    int defaultConfig = 0;              // 1…5, or 0: back to the one current before the switch
    bool notifications = true;

    // Adds a rule, or gives an existing rule for the same program (any case) the new number.
    void addRule(std::string_view program, int config);
    // False when no rule names the program.
    bool removeRule(std::string_view program);
};

// A name that survives the file and can name a process or a window: not empty, at most
// kMaxProgramNameBytes, no control characters, no blank at either end.
bool isValidProgramName(std::string_view name);

// Reads the file; a missing file gives no rules, one that cannot be read too, with why in
// `problems`. Rules with an empty program or a number outside 1…5, and a default outside 0…5,
// are left out with a message in `problems`.
AutoProfiles loadAutoProfiles(profile::ProfileStore& profiles, const std::string& file,
                              std::vector<std::string>* problems = nullptr);
// Rewrites the rules (no key of a longer list stays behind) and the options in one atomic
// replacement; more than kMaxAutoRules rules are refused, the file left as it is.
Status saveAutoProfiles(profile::ProfileStore& profiles, const std::string& file,
                        const AutoProfiles& autoProfiles);

// The names a program is known by, in any case: process name, executable base name, window
// instance and window class. Empty names are ignored.
using ProgramNames = std::vector<std::string>;

bool programMatches(std::string_view ruleProgram, const ProgramNames& names);

// The rule that decides the configuration: the first listed rule matching the focused program,
// otherwise the first listed rule matching any running program; nullopt when none does.
std::optional<std::size_t> decidingRule(const std::vector<AutoProfileRule>& rules,
                                        const ProgramNames& focused,
                                        const std::vector<ProgramNames>& running);

} // namespace zantor
