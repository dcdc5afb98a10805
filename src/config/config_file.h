#pragma once

#include "platform/profile/profile_store.h"
#include "platform/result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zantor {

struct Settings;
class MouseConfig;

inline constexpr const char* kInitSection = "Init";
inline constexpr const char* kCurrentConfigKey = "CurConfig";
inline constexpr const char* kLanguageKey = "VER_SEL";
inline constexpr std::int32_t kUserConfigCount = 5; // Config1…Config5
inline constexpr std::int32_t kTrayConfig = 6;      // written and loaded by send-to-tray
inline constexpr std::int32_t kExchangeConfig = 7;  // the section of an exported file

std::string configSection(std::int32_t n);
// The factory section of configuration n: CfgReset_EN5 for 5 with the English interface.
std::string factorySection(std::int32_t n, std::int32_t language);

// The setting keys of a configuration with their values, in save order.
using ConfigValues = std::vector<std::pair<std::string, std::int32_t>>;
ConfigValues configValues(const MouseConfig& config);

// Fills config from stored setting values: read(key, bufferSize) gives a key's value as the
// INI layer reads it (empty when missing). Derived members are recomputed.
using ConfigReader = std::function<std::string(const std::string& key, std::size_t bufferSize)>;
void readConfigValues(MouseConfig& config, const ConfigReader& read);

// Which section of configuration n a load reads.
enum class ConfigSource {
    Saved,   // Config<n>, the user's
    Factory, // the factory section of n
};

// Whether a save writes, or a load reads, the configuration's copy of the user macro table too.
enum class MacroCopy { Leave, Include };

// Fills settings.config from section Config<n> (or the factory section of n) of file. A load of
// the saved section also replaces the user macro table by the section's copy. A file that is
// missing or cannot be read still loads (as zeros), and the result says why it could not be read.
Status loadConfig(Settings& settings, const std::string& file, std::int32_t n, ConfigSource source);
// Fills settings.config from section Config<n>; the user macro table stays as it is.
Status loadConfigKeepingMacros(Settings& settings, const std::string& file, std::int32_t n);

// Writes every setting key into Config<n>, and the macro-table copy when asked, in one rewrite.
Status saveConfig(Settings& settings, const std::string& file, std::int32_t n, MacroCopy macros);

// The setting keys of a configuration, in save order, added to a batch for any section.
void writeConfigSection(profile::ProfileStore::Batch& batch, const std::string& section,
                        const MouseConfig& config);

// Writes only DPI_LEVEL into Config<n>.
Status saveDpiLevel(Settings& settings, const std::string& file, std::int32_t n);

// Low 8 bits of Init/VER_SEL; 0 when missing.
std::int32_t readLanguage(profile::ProfileStore& profiles, const std::string& file);
// Init/CurConfig; a value outside 1…5 (missing, not a number, the tray's 6) reads as 1, so no
// push ever stores or sends a configuration that is not one of the user's five.
std::int32_t readCurrentConfig(profile::ProfileStore& profiles, const std::string& file);

} // namespace zantor
