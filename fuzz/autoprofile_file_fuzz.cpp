// Any autoprofile.ini: what loads is within the file's limits, and saving it and loading it
// again gives the same rules and options.
#include "fuzz_home.h"
#include "session/auto_profile_rules.h"

#include <cstdlib>

using namespace zantor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = fuzz::fuzzHome() + "/autoprofile.ini";
    fuzz::writeBytes(file, fuzz::textOf(data, size));
    profile::ProfileStore profiles; // fresh: no cache across inputs
    std::vector<std::string> problems;
    const AutoProfiles loaded = loadAutoProfiles(profiles, file, &problems);
    if (loaded.rules.size() > std::size_t(kMaxAutoRules) || loaded.defaultConfig < 0 ||
        loaded.defaultConfig > kAutoConfigCount)
        std::abort();
    for (const AutoProfileRule& rule : loaded.rules)
        if (rule.program.empty() || rule.config < 1 || rule.config > kAutoConfigCount)
            std::abort();
    // What was read can be written back (zantorctl auto add saves every rule it read).
    if (!saveAutoProfiles(profiles, file, loaded))
        std::abort();
    const AutoProfiles again = loadAutoProfiles(profiles, file);
    if (again.rules != loaded.rules || again.defaultConfig != loaded.defaultConfig ||
        again.notifications != loaded.notifications)
        std::abort();
    return 0;
}
