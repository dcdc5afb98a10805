#include "session/session.h"

#include "config/config_file.h"
#include "platform/log.h"
#include "platform/path.h"

namespace zantor::session {

Session::Session(AppPaths homePaths, std::unique_ptr<UserMessages> userMessages)
    : paths(std::move(homePaths)), messages(std::move(userMessages)),
      settings(profiles, *messages) {
    profiles.keepHistory(&history);
    profiles.setHome(paths.exeDir);
    // A commit a killed program left half made, and what saves killed before their rename left
    // behind, unless another program is saving.
    profiles.recoverAtStart({paths.exeDir, folderOf(paths.configFile())});
}

Status Session::loadStartupConfig() {
    const std::string configFile = paths.configFile();
    settings.currentConfig = readCurrentConfig(profiles, configFile);
    settings.language = readLanguage(profiles, configFile);
    Status loaded = loadConfig(settings, configFile, settings.currentConfig, ConfigSource::Saved);
    // A first start has no file yet: its zeros are the documented fallback, told in the log.
    if (!loaded && !profiles.snapshot(configFile).failure()) {
        logIfFailed(std::move(loaded), "start-up load");
        return Ok{};
    }
    return loaded;
}

Status Session::loadConfiguration(int n) {
    settings.currentConfig = n;
    return loadConfig(settings, paths.configFile(), n, ConfigSource::Saved);
}

Status Session::loadMacroLibraries() {
    Status loaded = Ok{};
    const std::string library = paths.macroFile(settings.language);
    if (const auto snapshot = profiles.snapshot(library); snapshot.failure())
        loaded = *snapshot.failure();
    else
        macro::loadMacroLibrary(settings.macroFiles(), library, settings.macros);
    macro::loadBuiltInMacros(settings.macroFiles(), paths.constMacroFile(), settings.macros);
    return loaded;
}

} // namespace zantor::session
