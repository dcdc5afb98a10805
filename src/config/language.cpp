/*
 * Records the chosen language in config.ini and reloads the macro table from that language's
 * library file.
 */
#include "config/language.h"

#include "config/app_paths.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "platform/log.h"

namespace zantor {

Status setLanguage(Settings& settings, const AppPaths& paths, std::int32_t language) {
    settings.language = language;
    Status saved = settings.profiles.write(paths.configFile(), kInitSection, kLanguageKey,
                                           std::to_string(language));
    // The library is loaded whatever the write returned; only the write's result is given back.
    macro::loadMacroLibrary(settings.macroFiles(), paths.macroFile(language), settings.macros);
    return saved;
}

} // namespace zantor
