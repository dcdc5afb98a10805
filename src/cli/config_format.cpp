/*
 * Describes a configuration held in Settings for zantorctl, as text and as JSON. A function code
 * is told by its kind and index and, when one exists, by the name the window shows. That name
 * comes from the skin's function names or, without them, from a user macro's own name.
 * configToJson gives the raw fields as stored, while settingsToJson gives names and one-based
 * values, falling back to numbers where a name cannot carry the value. settingText turns one such
 * value into a short piece of text, and printConfig writes the readable table, each reading
 * whatever configuration the Settings hold when called.
 */
#include "cli/config_format.h"

#include "cli/macro_format.h"
#include "cli/setting_edits.h"
#include "cli/setting_names.h"
#include "config/function_codes.h"
#include "protocol/command_set.h"
#include "skin/function_names.h"

#include <cstdio>

namespace zantor::cli {
namespace {

// Only the first userMacroCount records are viewed; slots past the count are left out.
std::span<const macro::MacroRecord> userMacros(const Settings& s) {
    return {s.macros.userMacros.data(), s.macros.userMacroCount};
}

// What a function code is, in words ("media key: Volume Increment").
std::string describeFunction(std::int32_t code) {
    // Both numbers come from the same index: index 0 of a user macro reads "user macro 1", of a
    // device function "mouse function 0".
    const std::int32_t index = indexWithinKind(code);
    // Macros are counted from 1, as the menus name them.
    const std::string number = std::to_string(index);
    const std::string macroNumber = std::to_string(index + 1);
    switch (functionKindOf(code)) {
    case FunctionKind::DeviceFunction:
        return "mouse function " + number;
    case FunctionKind::MediaKey:
        // The index picks the name from the media usage table.
        return "media key: " + std::string(protocol::MEDIA_USAGES[std::size_t(index)].name);
    case FunctionKind::BuiltInMacro:
        return "built-in macro " + macroNumber;
    case FunctionKind::Calculator:
        return "start a calculator";
    case FunctionKind::Terminal:
        return "start a terminal";
    case FunctionKind::UserMacro:
        return "user macro " + macroNumber;
    case FunctionKind::None:
        break;
    }
    // Reached for FunctionKind::None and for any kind the switch does not name.
    return "nothing";
}

} // namespace

namespace {

// The name the window shows for a code, empty for none.
std::string shownName(const Settings& settings, const skin::FunctionNames* names,
                      std::int32_t code) {
    if (names) {
        // With skin names, every user macro's name is passed along so the display name can use
        // them.
        std::vector<std::string> macroNames;
        for (std::size_t i = 0; i < settings.macros.userMacroCount; ++i)
            macroNames.push_back(settings.macros.userMacros[i].nameUtf8());
        return skin::functionDisplayName(code, *names, macroNames);
    }
    // Without skin names only a user macro can have a shown name, and only within the count: with
    // two macros, the first user macro code plus two gets none.
    if (const auto* m = settings.macros.userMacroForCode(code);
        m && code - macro::kFirstUserMacroCode < settings.macros.userMacroCount)
        return m->nameUtf8();
    return {};
}

} // namespace

std::string functionLabel(const Settings& settings, const skin::FunctionNames* names,
                          std::int32_t code) {
    const std::string meaning = describeFunction(code);
    const std::string shown = shownName(settings, names, code);
    // With a shown name both are given, as "Copy" (user macro 1); without one, the description
    // alone.
    return shown.empty() ? meaning : "\"" + shown + "\" (" + meaning + ")";
}

std::string functionName(const Settings& settings, const skin::FunctionNames* names,
                         std::int32_t code) {
    const std::string shown = shownName(settings, names, code);
    // The shown name alone when there is one, else the description.
    return shown.empty() ? describeFunction(code) : shown;
}

// The fields as stored, numbers and zero-based indexes, with n as the shown configuration and
// current as the current one.
nlohmann::ordered_json configToJson(const Settings& settings, int n, int current) {
    const MouseConfig& c = settings.config;
    auto buttons = nlohmann::ordered_json::array();
    for (const auto& f : c.buttonFunction)
        buttons.push_back(f.load());
    auto colours = nlohmann::ordered_json::array();
    for (const auto& colour : c.dpiColour)
        colours.push_back({{"red", colour.red}, {"green", colour.green}, {"blue", colour.blue}});
    auto displayColours = nlohmann::ordered_json::array();
    for (const ScreenColour colour : c.dpiDisplayColour)
        displayColours.push_back(colour.bgr()); // 0x00BBGGRR
    return {
        {"currentConfig", current},
        {"shownConfig", n},
        {"language", settings.language.load()},
        {"buttonFunction", buttons},
        {"dpiLevel", c.dpiLevel.load()},
        {"wheelStatus", c.wheelStatus},
        {"macroMode2", c.macroMode2},
        {"cycleColourMask", c.cycleColourMask},
        {"cycleColourOn", c.cycleColourOn},
        {"dpiStep", c.dpiStep},
        {"dpiEnabled", c.dpiEnabled},
        {"dpiColour", colours},
        {"dpiDisplayColour", displayColours},
        {"dpiStepCell", c.dpiStepCell},
        {"ledType", c.ledType},
        {"ledCycleTime", c.ledCycleTime},
        {"pointerSpeed", c.pointerSpeed},
        {"wheelSpeed", c.wheelSpeed},
        {"pollingRate", c.pollingRate},
        {"fireTime", c.fireTime},
        {"userMacros", macrosToJson(userMacros(settings), settings.language)},
    };
}

nlohmann::ordered_json settingsToJson(const Settings& settings, int n, int current,
                                      const skin::FunctionNames* names) {
    const MouseConfig& c = settings.config;
    nlohmann::ordered_json buttons = nlohmann::ordered_json::object();
    for (int b = 0; b < kButtonCount; ++b) {
        const std::int32_t code = c.buttonFunction[b];
        const std::string shown = shownName(settings, names, code);
        // A name set would take for another function (a user macro called "Mute", a second
        // macro of the same name) is given by its code.
        const bool namesIt =
            !shown.empty() && functionCodeOf(settings.macros, names, names, shown) == code;
        // Only when reading the shown name back gives this same code is the name written;
        // otherwise the code.
        buttons[std::string(kButtonNames[std::size_t(b)])] =
            namesIt ? nlohmann::ordered_json(shown) : nlohmann::ordered_json(code);
    }
    nlohmann::ordered_json dpi = nlohmann::ordered_json::object();
    nlohmann::ordered_json dpiOn = nlohmann::ordered_json::object();
    nlohmann::ordered_json colours = nlohmann::ordered_json::object();
    for (int level = 0; level < kDpiLevelCount; ++level) {
        // Keys count levels from 1, so level 0 is "1".
        const std::string key = std::to_string(level + 1);
        const int resolution = resolutionOfStep(c.dpiStep[level]);
        // A step with no known resolution gives null, which settingText prints as unknown.
        dpi[key] =
            resolution > 0 ? nlohmann::ordered_json(resolution) : nlohmann::ordered_json(nullptr);
        dpiOn[key] = c.dpiEnabled[level] ? "on" : "off";
        colours[key] = screenColourText(c.dpiDisplayColour[level]);
    }
    auto cycle = nlohmann::ordered_json::array();
    for (int i = 0; i < kCycleColourCount; ++i)
        if (c.cycleColourOn[i])
            cycle.push_back(std::string(kCycleColourNames[std::size_t(i)]));
    // A value no table holds (from a file) stays the file's number: set refuses it either way.
    auto named = [](const auto& table, int value) {
        // In range, the table's entry as one word; out of range, the number itself.
        return value >= 0 && value < int(table.size())
                   ? nlohmann::ordered_json(oneWord(table[std::size_t(value)]))
                   : nlohmann::ordered_json(value);
    };
    // Zero-based fields are shown one-based: dpiLevel 0 is dpi-active 1, and likewise
    // lighting-speed, pointer-speed and scroll-lines; a polling-rate index past the rate table
    // gives null.
    return {
        {"config", n},
        {"current", current},
        {"button", buttons},
        {"dpi", dpi},
        {"dpi-on", dpiOn},
        {"dpi-active", c.dpiLevel + 1},
        {"dpi-colour", colours},
        {"lighting", named(kLightingModeNames, c.ledType)},
        {"lighting-speed", c.ledCycleTime + 1},
        {"cycle-colours", cycle},
        {"pointer-speed", c.pointerSpeed + 1},
        {"scroll-lines", c.wheelSpeed + 1},
        {"polling-rate", c.pollingRate < kPollingRatesHz.size()
                             ? nlohmann::ordered_json(kPollingRatesHz[c.pollingRate])
                             : nlohmann::ordered_json(nullptr)},
        {"fire-interval", c.fireTime},
        {"wheel", named(kWheelNames, c.wheelStatus)},
        {"macros", macrosToJson(userMacros(settings), settings.language)},
    };
}

// Turns one value of settingsToJson into text for a single line.
std::string settingText(const nlohmann::ordered_json& value) {
    if (value.is_null()) // a number no table holds, from a file
        return "unknown";
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_array()) { // the cycle colours
        // Every cycle colour on reads "all"; otherwise the names are joined by commas with no
        // spaces.
        if (value.size() == std::size_t(kCycleColourCount))
            return "all";
        std::string text;
        for (const auto& name : value)
            text += (text.empty() ? "" : ",") + name.get<std::string>();
        return text;
    }
    // Numbers and anything else are written as JSON text.
    return value.dump();
}

void printConfig(std::ostream& out, const Settings& settings, int n, int current,
                 const skin::FunctionNames* names) {
    const MouseConfig& c = settings.config;
    out << "Configuration " << n;
    if (n == current)
        out << ", the current one";
    else
        out << "; the current one is " << current;
    // Language 0 is Korean; every other value is told as English.
    out << " (" << (settings.language == 0 ? "Korean" : "English") << " interface)\n\nButtons\n";
    for (int b = 0; b < kButtonCount; ++b) {
        const std::string_view button = kButtonNames[std::size_t(b)];
        const std::string code = std::to_string(c.buttonFunction[b]);
        // Button names are padded to 9 columns and codes to 4, with at least one space after the
        // code: "12" gets two, "12345" one.
        out << "  K" << b << "  " << button << std::string(9 - button.size(), ' ') << code
            << std::string(code.size() < 4 ? 4 - code.size() : 1, ' ')
            << functionLabel(settings, names, c.buttonFunction[b]) << '\n';
    }

    out << "\nDPI levels (active: DPI " << c.dpiLevel + 1 << ")\n";
    for (int level = 0; level < kDpiLevelCount; ++level) {
        const int dpi = resolutionOfStep(c.dpiStep[level]);
        // A step with no known resolution shows its raw step number instead.
        const std::string resolution =
            dpi > 0 ? std::to_string(dpi) + " dpi" : "step " + std::to_string(c.dpiStep[level]);
        // Right-aligned in 8 columns: "800 dpi" gets one leading space, longer text none.
        out << (c.dpiLevel == level ? "  * " : "    ") << "DPI " << level + 1 << "  "
            << std::string(resolution.size() < 8 ? 8 - resolution.size() : 0, ' ') << resolution
            << (c.dpiEnabled[level] ? "  on  " : "  off ")
            << screenColourText(c.dpiDisplayColour[level]) << '\n';
    }

    out << "\nLighting: " << nameOr(kLightingModeNames, c.ledType) << ", speed "
        << c.ledCycleTime + 1 << " of " << kLightingSpeedCount << "\nCycle colours:";
    for (int i = 0; i < kCycleColourCount; ++i)
        if (c.cycleColourOn[i])
            out << ' ' << kCycleColourNames[std::size_t(i)];
    // An unknown polling rate index is printed as its number followed by (unknown).
    out << "\nPointer speed: " << c.pointerSpeed + 1 << " of " << kSpeedSteps
        << "\nScroll lines: " << c.wheelSpeed + 1
        << "\nWheel: " << nameOr(kWheelNames, c.wheelStatus) << "\nPolling rate: "
        << (c.pollingRate < kPollingRatesHz.size()
                ? std::to_string(kPollingRatesHz[c.pollingRate]) + " Hz"
                : std::to_string(c.pollingRate) + " (unknown)")
        << "\nFire interval: " << c.fireTime << "ms\n\nMacros (" << settings.macros.userMacroCount
        << ")\n";
    // printMacros gets the interface language along with the records.
    printMacros(out, userMacros(settings), settings.language);
}

} // namespace zantor::cli
