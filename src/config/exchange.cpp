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
    settings.config.loadFactoryDefaults();
    if (Status s = saveConfig(settings, configFile, 1, MacroCopy::Leave); !s)
        return s;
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
    // The configurations are rebuilt: the mouse gets them even when the library cannot be saved.
    Status result = macro::saveMacroLibrary(settings.profiles, macroFile, settings.macros);
    if (hooks.pushSettings) {
        Status pushed = hooks.pushSettings();
        if (result && !pushed)
            result = std::move(pushed);
    }
    return result;
}

} // namespace zantor
