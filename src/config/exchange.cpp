/*
 * Moves a configuration between the profile store and exchange files, and rebuilds the user
 * configurations from factory data. Import checks readability and ranges on the file before
 * anything is loaded, so a refused file changes nothing. The reset runs inside one profile change.
 * Configuration 1 comes from the built-in defaults, and 5 down to 2 are each loaded from their
 * factory section and saved back. Then the current configuration is reloaded and the macro library
 * is written before the change commits.
 */
#include "config/exchange.h"

#include "config/config_file.h"
#include "config/config_file_check.h"
#include "config/settings.h"
#include "platform/log.h"

#include <cerrno>

namespace zantor {

Status exportConfig(Settings& settings, const std::string& file) {
    return saveConfig(settings, file, kExchangeConfig, MacroCopy::Include);
}

Status importConfig(Settings& settings, const std::string& file) {
    if (Status readable = checkConfigFile(settings.profiles, file, kExchangeConfig); !readable)
        return readable;
    if (const auto outside = firstStoredSettingOutOfRange(settings.profiles.snapshot(file),
                                                          configSection(kExchangeConfig)))
        return Error{EINVAL, file + ": " + *outside + " (nothing imported)"};
    return loadConfig(settings, file, kExchangeConfig, ConfigSource::Saved);
}

Status resetToFactory(Settings& settings, const std::string& configFile,
                      const std::string& macroFile, const FactoryResetHooks& hooks) {
    // The five configurations and the library are one change: all of them are rebuilt, or none.
    auto change = settings.profiles.begin({});
    if (!change)
        return change.error();
    settings.config.loadFactoryDefaults();
    if (Status s = saveConfig(settings, configFile, 1, MacroCopy::Leave); !s)
        return s;
    // Each pass overwrites settings.config, which is why the current configuration is loaded again
    // after the loop.
    for (int n = 5; n >= 2; --n) {
        // A factory section read as zeros must not overwrite the configuration.
        if (Status s = loadConfig(settings, configFile, n, ConfigSource::Factory); !s)
            return s;
        if (Status s = saveConfig(settings, configFile, n, MacroCopy::Leave); !s)
            return s;
    }
    if (Status s = loadConfig(settings, configFile, settings.currentConfig, ConfigSource::Saved);
        !s)
        return s;
    if (hooks.afterReload)
        hooks.afterReload();
    if (Status s = macro::saveMacroLibrary(settings.profiles, macroFile, settings.macros); !s)
        return s;
    // What the mouse gets is what was saved.
    if (Status s = change->commit(); !s)
        return s;
    // With no push hook, the committed save counts as success.
    return hooks.pushSettings ? hooks.pushSettings() : Status(Ok{});
}

} // namespace zantor
