#include "session/config_file_sync.h"

#include "config/app_paths.h"
#include "config/config_file.h"
#include "config/config_file_check.h"
#include "config/settings.h"
#include "platform/log.h"
#include "platform/message/user_messages.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <span>

namespace zantor {
namespace {

template <class Table> std::span<const macro::MacroRecord> userMacros(const Table& table) {
    return {table.userMacros.data(),
            std::min<std::size_t>(table.userMacroCount, macro::MAX_USER_MACROS)};
}

} // namespace

ConfigFileSync::Stored ConfigFileSync::read(Settings& settings, const AppPaths& paths,
                                            std::int32_t section) {
    // A file missing now was reported when the owner loaded it; a sync reads quietly.
    CollectedMessages quiet;
    Settings files(settings.profiles, quiet);
    // config.ini and the library as one commit left them, never half of another's.
    const auto settled = settings.profiles.settledRead();
    const std::string configFile = paths.configFile();
    files.language = readLanguage(settings.profiles, configFile);
    logIfFailed(loadConfig(files, configFile, section, ConfigSource::Saved), "configuration sync");
    macro::loadMacroLibrary(files.macroFiles(), paths.macroFile(files.language), files.macros);

    Stored stored;
    stored.currentConfig = readCurrentConfig(settings.profiles, configFile);
    stored.language = files.language;
    stored.section = section;
    stored.config = files.config;
    stored.userMacros = files.macros.userMacros;
    stored.userMacroCount = files.macros.userMacroCount;
    return stored;
}

bool ConfigFileSync::filesHold(const Stored& base, Settings& settings, const AppPaths& paths) {
    const Stored files = read(settings, paths, base.section);
    return files.currentConfig == base.currentConfig && files.language == base.language &&
           configValues(files.config) == configValues(base.config) &&
           std::ranges::equal(userMacros(files), userMacros(base));
}

void ConfigFileSync::takeBaseline(Settings& settings, const AppPaths& paths, std::int32_t section) {
    baseline_ = read(settings, paths, section);
}

ConfigFileSync::Outcome ConfigFileSync::sync(Settings& settings, const AppPaths& paths) {
    if (!baseline_)
        return Outcome::Unchanged;
    const Stored& base = *baseline_;
    // A file deleted or replaced by something unreadable holds nothing to follow: the record
    // keeps its last good state rather than taking the zeros of a missing file.
    if (!checkConfigFile(settings.profiles, paths.configFile(), base.section))
        return Outcome::Unchanged;
    Stored files = read(settings, paths, base.section);
    const ConfigValues baseValues = configValues(base.config);
    const ConfigValues fileValues = configValues(files.config);
    if (files.currentConfig == base.currentConfig && files.language == base.language &&
        fileValues == baseValues && std::ranges::equal(userMacros(files), userMacros(base)))
        return Outcome::Unchanged;

    const ConfigValues ownValues = configValues(settings.config);
    const std::int32_t currentBefore = settings.currentConfig;
    const std::int32_t languageBefore = settings.language;
    // Another program's language comes with its library: the macros of the one shown before
    // are not edits of it.
    const bool languageChanged = files.language != base.language;
    if (languageChanged)
        settings.language = files.language;
    // What the files hold already is no edit, whatever the baseline says: the owner's save may
    // come back in one sync with another program's change.
    const bool ownMacroEdits = !languageChanged &&
                               !std::ranges::equal(userMacros(settings.macros), userMacros(base)) &&
                               !std::ranges::equal(userMacros(settings.macros), userMacros(files));
    // A configuration chosen but not applied is no edit: what another program makes current
    // is followed, as are the values of one whose edits were saved.
    const bool edited = (ownValues != baseValues && ownValues != fileValues) || ownMacroEdits;
    if (!edited) {
        if (files.currentConfig != base.currentConfig) {
            // Another program made another of the five current (readCurrentConfig never gives
            // the tray's): load it as a start would.
            settings.currentConfig = files.currentConfig;
            files = read(settings, paths, files.currentConfig);
        }
        settings.config = files.config;
    } else {
        // Key by key: the owner's edit where it made one, the file's value everywhere else.
        std::map<std::string, std::int32_t, std::less<>> merged(fileValues.begin(),
                                                                fileValues.end());
        for (std::size_t i = 0; i < ownValues.size(); ++i)
            if (ownValues[i] != baseValues[i])
                merged[ownValues[i].first] = ownValues[i].second;
        readConfigValues(settings.config, [&](const std::string& key, std::size_t) {
            const auto it = merged.find(key);
            return it == merged.end() ? std::string() : std::to_string(it->second);
        });
    }
    const bool macrosFollow =
        !ownMacroEdits && !std::ranges::equal(userMacros(files), userMacros(settings.macros));
    if (macrosFollow) {
        std::unique_lock lock(settings.macroLock);
        settings.macros.userMacros = files.userMacros;
        settings.macros.userMacroCount = files.userMacroCount;
        settings.macros.selectedMacro = std::clamp<std::int32_t>(
            settings.macros.selectedMacro, 0, std::max(0, files.userMacroCount - 1));
    }
    baseline_ = std::move(files);
    // The owner's own save comes back here with nothing new in it.
    if (!macrosFollow && settings.currentConfig == currentBefore &&
        settings.language == languageBefore && configValues(settings.config) == ownValues)
        return Outcome::Unchanged;
    return edited ? Outcome::Merged : Outcome::Followed;
}

} // namespace zantor
