// Any exchange file, imported: an import that is taken holds only values the editors give, and
// what it took exports and imports again unchanged.
#include "config/config_file.h"
#include "config/exchange.h"
#include "config/setting_ranges.h"
#include "config/settings.h"
#include "fuzz_home.h"
#include "platform/message/user_messages.h"

#include <cstdio>
#include <cstdlib>

using namespace zantor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = fuzz::fuzzHome() + "/import.ini";
    const std::string exported = fuzz::fuzzHome() + "/export.ini";
    fuzz::writeBytes(file, fuzz::textOf(data, size));
    // The previous input's export is removed first, so the second import reads only what this
    // input's export wrote.
    std::remove(exported.c_str());

    profile::ProfileStore profiles;
    CollectedMessages messages;
    Settings settings(profiles, messages);
    // A refused import is an accepted outcome; only a taken import is checked further.
    if (!importConfig(settings, file))
        return 0;
    if (firstSettingOutOfRange(settings.config))
        std::abort();
    // Values and user macros are held as copies before exporting, so the later comparison measures
    // what the round trip kept.
    const ConfigValues values = configValues(settings.config);
    const auto macros = settings.macros.userMacros;
    const auto macroCount = settings.macros.userMacroCount;
    if (!exportConfig(settings, exported))
        std::abort();
    // A new Settings on the same profiles and messages, so the reimport does not start from the
    // first import's values.
    Settings again(profiles, messages);
    if (!importConfig(again, exported) || configValues(again.config) != values ||
        again.macros.userMacroCount != macroCount || again.macros.userMacros != macros)
        std::abort();
    return 0;
}
