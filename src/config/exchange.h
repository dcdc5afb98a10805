#pragma once

#include "platform/result.h"

#include <functional>
#include <string>

namespace zantor {

struct Settings;

// A configuration written to or read from an exchange file: section Config7 with the setting
// keys and the macro-table copy. Other sections of the file stay as they are. Neither touches
// config.ini, currentConfig or the mouse. An import changes nothing and says why when the file
// holds no exported configuration or one with a setting outside what the editors can give.
Status exportConfig(Settings& settings, const std::string& file);
Status importConfig(Settings& settings, const std::string& file);

// The steps of a factory reset that the window fills in.
struct FactoryResetHooks {
    std::function<void()> afterReload;    // refresh the macro editor, repaint
    std::function<Status()> pushSettings; // the settings push to the mouse; its saves' result
};

// Rebuilds Config1…Config5 of configFile from the built-in defaults and the factory sections,
// keeping every section's macro keys; reloads the current configuration, writes its macro copy
// to the macro library, commits all of it as one change (or leaves it to the change the thread
// has open), then pushes the settings. The record should hold the current configuration when
// called: Config1 keeps its MACRO_MODE2. A save that fails, or a section that cannot be read
// back, leaves every file as it was and pushes nothing; the failure is returned.
Status resetToFactory(Settings& settings, const std::string& configFile,
                      const std::string& macroFile, const FactoryResetHooks& hooks);

} // namespace zantor
