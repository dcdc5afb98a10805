/*
 * Maps each setting of a MouseConfig to its INI key names and moves the values both ways between a
 * configuration section and the struct. The table kConfigKeys gives, for every setting, its kind,
 * name parts, read buffer and a getter and setter; forEachKey expands the table into concrete key
 * names in save order, and both the readers (readConfigValues, loadConfig) and the writers
 * (configValues, writeConfigSection, saveConfig) walk that one sequence. Loads read a ProfileStore
 * snapshot, and saves collect every key in one batch that is committed once. The Init section's
 * language and current-configuration keys are read here too.
 */
#include "config/config_file.h"

#include "config/settings.h"
#include "platform/log.h"
#include "platform/profile/decimal.h"
#include "platform/profile/profile_store.h"

#include <cerrno>
#include <cstring>
#include <span>

namespace zantor {
namespace {

constexpr std::size_t kShortBuffer = 5;  // at most 4 characters arrive
constexpr std::size_t kLevelBuffer = 10; // the per-level DPI keys: at most 9

// Whether a setting has one key, one a button (K0…K5) or one a DPI level (DPI_SET0…5).
enum class Per : std::uint8_t { Configuration, Button, DpiLevel };
// Indexed by a Per value, so its order must follow the enum's: Configuration, Button, DpiLevel.
constexpr int kKeysPer[] = {1, kButtonCount, kDpiLevelCount};

// One setting of a configuration: its key name (the part before and after the button or level
// number), the buffer it is read with, and the member it stands for, as int32 both ways.
struct ConfigKey {
    Per per;
    const char* prefix;
    const char* suffix;
    // The size handed to the reader for this key's value.
    std::size_t readBuffer;
    std::int32_t (*get)(const MouseConfig& config, int index);
    void (*set)(MouseConfig& config, int index, std::int32_t value);
};

// A stored value goes into a member as a C cast would: the low 8 bits for a byte, non-zero
// for a flag.
template <class T> void assign(T& member, std::int32_t value) {
    member = static_cast<T>(value);
}

// A Configuration key is visited only with index 0, so the getter and setter ignore the index.
template <auto member> constexpr ConfigKey field(const char* name) {
    constexpr auto get = [](const MouseConfig& c, int) {
        return std::int32_t(c.*member);
    };
    constexpr auto set = [](MouseConfig& c, int, std::int32_t v) {
        assign(c.*member, v);
    };
    return {Per::Configuration, name, "", kShortBuffer, get, set};
}

template <auto array> constexpr ConfigKey perItem(Per per, const char* prefix, std::size_t buffer) {
    constexpr auto get = [](const MouseConfig& c, int i) {
        return std::int32_t((c.*array)[std::size_t(i)]);
    };
    constexpr auto set = [](MouseConfig& c, int i, std::int32_t v) {
        assign((c.*array)[std::size_t(i)], v);
    };
    return {per, prefix, "", buffer, get, set};
}

// The colour channels are stored as they are, with no narrowing through assign.
template <auto channel> constexpr ConfigKey levelChannel(const char* suffix) {
    constexpr auto get = [](const MouseConfig& c, int i) {
        return c.dpiColour[std::size_t(i)].*channel;
    };
    constexpr auto set = [](MouseConfig& c, int i, std::int32_t v) {
        c.dpiColour[std::size_t(i)].*channel = v;
    };
    return {Per::DpiLevel, "DPI", suffix, kLevelBuffer, get, set};
}

// The stored mask keeps only its colour bits; the colours on follow it.
std::int32_t cycleColourMask(const MouseConfig& c, int) {
    return c.cycleColourMask;
}
void setCycleColourMask(MouseConfig& c, int, std::int32_t v) {
    c.setCycleColoursFromMask(static_cast<std::uint8_t>(v));
}

// Every key, in save order. Keys of the same kind that follow each other are written item by
// item: DPI_SET0, DPI_SET_EN0, DPI0_R, DPI0_G, DPI0_B, DPI_SET1, …
constexpr ConfigKey kConfigKeys[] = {
    perItem<&MouseConfig::buttonFunction>(Per::Button, "K", kShortBuffer),
    field<&MouseConfig::dpiLevel>("DPI_LEVEL"),
    field<&MouseConfig::wheelStatus>("WHEEL_STATUS"),
    field<&MouseConfig::macroMode2>("MACRO_MODE2"),
    {Per::Configuration, "CYC_7COL_EN", "", kShortBuffer, cycleColourMask, setCycleColourMask},
    perItem<&MouseConfig::dpiStep>(Per::DpiLevel, "DPI_SET", kLevelBuffer),
    perItem<&MouseConfig::dpiEnabled>(Per::DpiLevel, "DPI_SET_EN", kLevelBuffer),
    levelChannel<&DpiColour::red>("_R"),
    levelChannel<&DpiColour::green>("_G"),
    levelChannel<&DpiColour::blue>("_B"),
    field<&MouseConfig::ledType>("LED_TYPE"),
    field<&MouseConfig::ledCycleTime>("LED_CYC_TIME"),
    field<&MouseConfig::pointerSpeed>("DPI_SPEED"),
    field<&MouseConfig::wheelSpeed>("WHEEL_SPEED"),
    field<&MouseConfig::pollingRate>("USB_SPEED"),
    field<&MouseConfig::fireTime>("FIRE_TIME"),
};

// Configuration keys count once, Button keys kButtonCount times and DpiLevel keys kDpiLevelCount
// times: the table gives kButtonCount + 10 + 5 × kDpiLevelCount names.
constexpr std::size_t kKeyCount = [] {
    std::size_t n = 0;
    for (const ConfigKey& key : kConfigKeys)
        n += std::size_t(kKeysPer[std::size_t(key.per)]);
    return n;
}();

// Calls visit(key, name, index) for every key of a configuration, in save order.
template <class Visit> void forEachKey(Visit visit) {
    const std::span<const ConfigKey> keys(kConfigKeys);
    for (std::size_t first = 0; first < keys.size();) {
        const Per per = keys[first].per;
        std::size_t end = first + 1;
        // Only neighbouring per-item keys of one kind form a group; each Configuration key stays
        // alone, so DPI_LEVEL and WHEEL_STATUS are each visited once with index 0.
        while (per != Per::Configuration && end < keys.size() && keys[end].per == per)
            ++end;
        // The index is the outer loop, so a level's five keys come together before the next
        // level's, as in DPI_SET0, DPI_SET_EN0, DPI0_R….
        for (int i = 0; i < kKeysPer[std::size_t(per)]; ++i)
            for (const ConfigKey& key : keys.subspan(first, end - first))
                visit(key,
                      per == Per::Configuration ? std::string(key.prefix)
                                                : key.prefix + std::to_string(i) + key.suffix,
                      i);
        first = end;
    }
}

// Logs a failed status and hands it back unchanged, so callers can return it directly.
Status logged(Status status, const char* operation) {
    if (!status)
        logDebug("%s: %s", operation, status.error().message.c_str());
    return status;
}

} // namespace

std::string configSection(std::int32_t n) {
    return "Config" + std::to_string(n);
}

std::string factorySection(std::int32_t n, std::int32_t language) {
    return n == 5 && language == 1 ? "CfgReset_EN5" : "CfgReset" + std::to_string(n);
}

// A missing or non-numeric value reaches the setter as whatever parseDecimal makes of it. The
// levels are recomputed only after the whole loop, once every key they depend on has been set.
void readConfigValues(MouseConfig& c, const ConfigReader& read) {
    forEachKey([&](const ConfigKey& key, const std::string& name, int index) {
        key.set(c, index, profile::parseDecimal(read(name, key.readBuffer)));
    });
    for (int level = 0; level < kDpiLevelCount; ++level)
        c.recomputeDpiLevel(level);
}

namespace {

// The values and macros are read before the failure checks, so settings.config is overwritten even
// when the file could not be read. A read failure is reported first; an absent file without one
// becomes ENOENT.
Status loadSection(Settings& settings, const std::string& file, const std::string& section,
                   MacroCopy macros) {
    const auto snapshot = settings.profiles.snapshot(file);
    readConfigValues(settings.config, [&](const std::string& name, std::size_t buffer) {
        return snapshot.read(section, name, buffer);
    });
    if (macros == MacroCopy::Include)
        macro::loadMacroSection(settings.macroFiles(), file, section, settings.macros);
    if (const Error* failure = snapshot.failure())
        return *failure;
    if (!snapshot.exists())
        return Error{ENOENT, "cannot read " + file + ": " + std::strerror(ENOENT)};
    return Ok{};
}

} // namespace

Status loadConfig(Settings& settings, const std::string& file, std::int32_t n,
                  ConfigSource source) {
    // A factory load never touches the user macro table.
    if (source == ConfigSource::Factory)
        return loadSection(settings, file, factorySection(n, settings.language), MacroCopy::Leave);
    return loadSection(settings, file, configSection(n), MacroCopy::Include);
}

Status loadConfigKeepingMacros(Settings& settings, const std::string& file, std::int32_t n) {
    return loadSection(settings, file, configSection(n), MacroCopy::Leave);
}

ConfigValues configValues(const MouseConfig& c) {
    ConfigValues values;
    // kKeyCount matches the number of visits, so the vector never reallocates.
    values.reserve(kKeyCount);
    forEachKey([&](const ConfigKey& key, std::string name, int index) {
        values.emplace_back(std::move(name), key.get(c, index));
    });
    return values;
}

void writeConfigSection(profile::ProfileStore::Batch& batch, const std::string& section,
                        const MouseConfig& c) {
    for (const auto& [name, value] : configValues(c))
        batch.write(section, name, std::to_string(value));
}

// All keys, and the macro copy when asked, go into one batch, so the file is rewritten once at
// commit.
Status saveConfig(Settings& settings, const std::string& file, std::int32_t n, MacroCopy macros) {
    const std::string section = configSection(n);
    auto batch = settings.profiles.batch(file);
    writeConfigSection(batch, section, settings.config);
    if (macros == MacroCopy::Include)
        macro::writeMacroSection(batch, section, settings.macros);
    return logged(batch.commit(), "saving a configuration");
}

// Only the DPI_LEVEL key of the section changes; the other keys keep their stored values.
Status saveDpiLevel(Settings& settings, const std::string& file, std::int32_t n) {
    return logged(settings.profiles.write(file, configSection(n), "DPI_LEVEL",
                                          std::to_string(settings.config.dpiLevel.load())),
                  "saving the DPI level");
}

std::int32_t readLanguage(profile::ProfileStore& profiles, const std::string& file) {
    // The cast keeps the low 8 bits, so a stored 257 reads as 1.
    return static_cast<std::uint8_t>(
        profile::parseDecimal(profiles.read(file, kInitSection, kLanguageKey, kShortBuffer)));
}

std::int32_t readCurrentConfig(profile::ProfileStore& profiles, const std::string& file) {
    const std::int32_t n =
        profile::parseDecimal(profiles.read(file, kInitSection, kCurrentConfigKey, kShortBuffer));
    // A stored "3" gives 3, while "0", "6" or an empty value gives 1.
    return n >= 1 && n <= kUserConfigCount ? n : 1;
}

} // namespace zantor
