/*
 * Turns the words of `zantorctl set` into edits of a loaded configuration. applySettings walks the
 * words, finds each setting by its exact name in kSettingEdits, checks that enough values follow,
 * and hands that slice to the setting's apply function. That function parses its values and calls
 * the MouseConfig operations. The first refusal stops the walk and comes back as a message listing
 * the valid values, but edits made before it stay in context.settings. Side effects of the
 * configuration's rules are collected in context.notes. FUNCTION words are resolved through
 * functionCodeOf, which also drives the same-name notes.
 */
#include "cli/setting_edits.h"

#include "cli/config_number.h"
#include "cli/setting_names.h"
#include "config/function_codes.h"
#include "platform/screen_colour.h"
#include "platform/text.h"
#include "protocol/command_set.h"

#include <algorithm>
#include <charconv>

namespace zantor::cli {
namespace {

// Upper bound both for numeric FUNCTION words and for scanning menu names, which are read at index
// code - 1, so code 54 reads entry 53.
constexpr std::int32_t kHighestFunctionCode = 54;

// Codes whose names the menus show: the first-level rows, the mouse functions, media keys and
// built-in macros, and the three a file may hold (17, 39, 40). User macros show their own name.
constexpr bool namedInMenus(std::int32_t code) {
    // Codes outside these ranges, such as 8 or 45, are never matched by a menu name and never
    // listed as valid names, even when the names table holds text for them.
    return (code >= 1 && code <= 6) || (code >= 11 && code <= 17) || (code >= 21 && code <= 40);
}

// Inclusive on both ends: numberIn("6", 1, 6) gives 6, while numberIn("7", 1, 6) and any word
// parseWholeNumber rejects give nullopt.
std::optional<int> numberIn(std::string_view text, int low, int high) {
    const auto value = parseWholeNumber(text);
    return value && *value >= low && *value <= high ? value : std::nullopt;
}

// The separator goes only between names, so one name comes back alone and no names give an empty
// string.
template <typename Names>
std::string joined(const Names& names, std::string_view separator = ", ") {
    std::string text;
    for (const auto& name : names) {
        if (!text.empty())
            text += separator;
        text += name;
    }
    return text;
}

std::string refused(std::string_view what, std::string_view value, std::string_view valid) {
    return "'" + std::string(value) + "' is not " + std::string(what) +
           "; valid: " + std::string(valid);
}

// Levels are stored from 0 and shown from 1, so level 1 reads "DPI 2".
std::string levelName(int level) {
    return "DPI " + std::to_string(level + 1);
}

std::string badLevel(std::string_view word) {
    return refused("a DPI level", word, "1 to " + std::to_string(kDpiLevelCount));
}

// Indexes kButtonNames unchecked, so `button` must already be 0 to kButtonCount - 1, as buttonOf
// and setButtonFunction give it; 4 reads "K4 (back)".
std::string buttonLabel(int button) {
    return "K" + std::to_string(button) + " (" + std::string(kButtonNames[std::size_t(button)]) +
           ")";
}

// The function whose name the menus show as `word`, in either language and any case.
std::optional<std::int32_t> menuFunctionCodeOf(const skin::FunctionNames* interfaceNames,
                                               const skin::FunctionNames* englishNames,
                                               std::string_view word) {
    // The interface language is searched before English, and within a table the lowest matching
    // code wins. A missing table is skipped, so with both missing no word matches.
    for (const skin::FunctionNames* names : {interfaceNames, englishNames}) {
        if (!names)
            continue;
        for (std::int32_t code = 1; code <= kHighestFunctionCode; ++code)
            if (namedInMenus(code) && namesEqual((*names)[std::size_t(code - 1)], word))
                return code;
    }
    return std::nullopt;
}

// When a menu function and a user macro share the name `word` (in any case), which one `code`
// is and how to give the other.
std::optional<std::string> sameNameNote(const EditContext& context, std::int32_t code,
                                        std::string_view word) {
    // A note is made only when `word` also names a menu function, so a name that only a macro has
    // gives none.
    const auto& macros = context.settings.macros;
    const auto function = menuFunctionCodeOf(context.interfaceNames, context.englishNames, word);
    if (!function)
        return std::nullopt;
    // `code` is a user macro, so the exact-name lookup in functionCodeOf chose the macro over the
    // function.
    if (macros.userMacroForCode(code))
        return "plays the user macro '" + std::string(word) +
               "'; the mouse's function of that name is code " + std::to_string(*function);
    // Reached when the function won because the macro's name matched only in another case. The
    // `code == *function` test keeps the note away from codes the word did not resolve to.
    for (std::size_t i = 0; i < macros.userMacroCount; ++i)
        if (code == *function && namesEqual(macros.userMacros[i].nameUtf8(), word))
            return "gets the mouse's function (code " + std::to_string(*function) +
                   "); the user macro '" + macros.userMacros[i].nameUtf8() +
                   "' is chosen by its exact name";
    return std::nullopt;
}

// The function names a FUNCTION word may be, for the message that refuses one.
std::string validFunctions(const EditContext& context) {
    // Lists English menu names when they loaded, else the interface language's names, then every
    // user macro. With neither table and no macros it reads just "a code 0 to 54".
    std::vector<std::string> names;
    const skin::FunctionNames* menus =
        context.englishNames ? context.englishNames : context.interfaceNames;
    if (menus)
        for (std::int32_t code = 1; code <= kHighestFunctionCode; ++code)
            if (namedInMenus(code))
                names.push_back((*menus)[std::size_t(code - 1)]);
    const auto& macros = context.settings.macros;
    for (std::size_t i = 0; i < macros.userMacroCount; ++i)
        names.push_back(macros.userMacros[i].nameUtf8());
    return "a code 0 to " + std::to_string(kHighestFunctionCode) +
           (names.empty() ? std::string() : ", or one of: " + joined(names));
}

// applySettings hands over exactly two values, so values[0] and values[1] exist. The name clash
// note comes before any left-click note.
std::optional<std::string> setButton(EditContext& context, std::span<const std::string> values) {
    const auto button = buttonOf(values[0]);
    if (!button)
        return refused("a button", values[0], joined(kButtonNames) + ", K0 to K5");
    const auto code = functionCodeOf(context, values[1]);
    if (!code)
        return refused("a function", values[1], validFunctions(context));
    if (const auto note = sameNameNote(context, *code, values[1]))
        context.notes.push_back(buttonLabel(*button) + " " + *note);
    // An empty result means the left-click rule did not act. The edited button itself means it
    // keeps the left click, and another button means the left click moved there.
    const auto keeper = context.settings.config.setButtonFunction(*button, *code);
    if (keeper == *button)
        context.notes.push_back(buttonLabel(*button) +
                                " keeps the left click: one button always has it");
    else if (keeper)
        context.notes.push_back("the left click moved to " + buttonLabel(*keeper) +
                                ": one button always has it");
    return std::nullopt;
}

// Only a resolution found exactly in DPI_STEP_CODES is taken, and the level stores that entry's
// index, not the dpi. A word that is not a whole number never matches, because of the `dpi &&`
// test.
std::optional<std::string> setDpi(EditContext& context, std::span<const std::string> values) {
    const auto level = levelOf(values[0]);
    if (!level)
        return badLevel(values[0]);
    const auto& steps = protocol::DPI_STEP_CODES;
    const auto dpi = parseWholeNumber(values[1]);
    const auto found = std::find_if(steps.begin(), steps.end(), [&](const protocol::DpiStep& s) {
        return dpi && s.resolution == *dpi;
    });
    if (found == steps.end()) {
        std::vector<std::string> valid;
        for (const protocol::DpiStep& step : steps)
            valid.push_back(std::to_string(step.resolution));
        // The earlier "dpi LEVEL on|off" has a name of its own now.
        const bool onOff = values[1] == "on" || values[1] == "off";
        return refused("a resolution", values[1], joined(valid)) +
               (onOff ? "; dpi-on LEVEL on|off turns a level on or off" : "");
    }
    context.settings.config.setDpiStep(*level, int(found - steps.begin()));
    return std::nullopt;
}

// Asking for the state a level already has changes nothing and adds no note, because
// toggleDpiEnabled would flip it. Only a real change goes through the rule that keeps one level on
// and moves the active level off a disabled one.
std::optional<std::string> setDpiOn(EditContext& context, std::span<const std::string> values) {
    const auto level = levelOf(values[0]);
    if (!level)
        return badLevel(values[0]);
    const std::string& value = values[1];
    if (value != "on" && value != "off")
        return refused("on or off", value, "on, off");
    MouseConfig& config = context.settings.config;
    const bool on = value == "on";
    if (config.dpiEnabled[*level] == on)
        return std::nullopt;
    const DpiEnableChange change = config.toggleDpiEnabled(*level);
    if (change.keptOn)
        context.notes.push_back(levelName(*level) + " stays on: it is the only level on");
    else if (change.activeMovedTo)
        context.notes.push_back("the active level moved to " + levelName(*change.activeMovedTo));
    return std::nullopt;
}

// Choosing a disabled level is not an error: it adds a note, config.dpiLevel keeps its value, and
// the remaining settings still apply.
std::optional<std::string> setDpiActive(EditContext& context, std::span<const std::string> values) {
    const auto level = levelOf(values[0]);
    if (!level)
        return badLevel(values[0]);
    MouseConfig& config = context.settings.config;
    if (!config.selectDpiLevel(*level))
        context.notes.push_back(levelName(*level) + " is off, so it cannot be active; " +
                                levelName(config.dpiLevel) + " stays active");
    return std::nullopt;
}

// Takes six hex digits in either case, with or without '#': "#FF8000" gives 0xFF8000. "0xFF80" is
// refused because from_chars stops at 'x', leaving `end` short.
std::optional<std::string> setDpiColour(EditContext& context, std::span<const std::string> values) {
    const auto level = levelOf(values[0]);
    if (!level)
        return badLevel(values[0]);
    std::string_view hex = values[1];
    if (hex.starts_with('#'))
        hex.remove_prefix(1);
    unsigned rgb = 0;
    const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), rgb, 16);
    if (hex.size() != 6 || error != std::errc() || end != hex.data() + hex.size())
        return refused("a colour", values[1], "#RRGGBB, like #FF8000");
    context.settings.config.setDpiColourFromScreen(*level, ScreenColour::fromRgb(rgb));
    return std::nullopt;
}

// Writes each mode name with hyphens for spaces, as the help does; indexOfName folds the hyphen
// back, so "Color-cycle" is accepted.
std::string lightingModeWords() {
    std::vector<std::string> words;
    for (const std::string_view name : kLightingModeNames)
        words.push_back(oneWord(name));
    return joined(words);
}

// The name is tried before the number: "Steady" and "2" both give mode 2, and "4" is refused.
std::optional<std::string> setLighting(EditContext& context, std::span<const std::string> values) {
    auto mode = indexOfName(kLightingModeNames, values[0]);
    if (!mode)
        mode = numberIn(values[0], 0, int(kLightingModeNames.size()) - 1);
    if (!mode)
        return refused("a lighting mode", values[0], lightingModeWords() + ", 0 to 3");
    context.settings.config.setLedType(*mode);
    return std::nullopt;
}

// A setting shown from 1 to `count` and stored from 0.
template <void (MouseConfig::*set)(int), int count>
std::optional<std::string> setFromOne(EditContext& context, std::string_view what,
                                      std::string_view value) {
    // A shown value of 1 to `count` is stored one lower: pointer-speed 10 calls
    // setPointerSpeed(9).
    const auto shown = numberIn(value, 1, count);
    if (!shown)
        return refused(what, value, "1 to " + std::to_string(count));
    (context.settings.config.*set)(*shown - 1);
    return std::nullopt;
}

std::optional<std::string> setLightingSpeed(EditContext& context,
                                            std::span<const std::string> values) {
    // Shown 1 (slowest) to 6, stored 0 to 5.
    return setFromOne<&MouseConfig::setLedCycleTime, kLightingSpeedCount>(
        context, "a lighting speed", values[0]);
}

std::optional<std::string> setPointerSpeed(EditContext& context,
                                           std::span<const std::string> values) {
    return setFromOne<&MouseConfig::setPointerSpeed, kSpeedSteps>(context, "a pointer speed",
                                                                  values[0]);
}

std::optional<std::string> setScrollLines(EditContext& context,
                                          std::span<const std::string> values) {
    return setFromOne<&MouseConfig::setWheelSpeed, kSpeedSteps>(context, "a number of scroll lines",
                                                                values[0]);
}

std::optional<std::string> setCycleColours(EditContext& context,
                                           std::span<const std::string> values) {
    // Colours not named are turned off. Naming a colour twice is harmless. An empty word, as in
    // "Red,,Blue" or a trailing comma, matches no name and is refused.
    std::array<bool, kCycleColourCount> wanted{};
    if (sameName(values[0], "all")) {
        wanted.fill(true);
    } else {
        std::string_view rest = values[0];
        while (true) {
            const auto comma = rest.find(',');
            const std::string_view word = rest.substr(0, comma);
            const auto colour = indexOfName(kCycleColourNames, word);
            if (!colour)
                return refused("a cycle colour", word,
                               "all, or names of " + joined(kCycleColourNames) +
                                   " separated by commas");
            wanted[std::size_t(*colour)] = true;
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    // Colours go on first, so the rule that keeps one colour on never meets the edit.
    MouseConfig& config = context.settings.config;
    // Example: with only Red on, "Blue" turns Blue on in the first pass and Red off in the second,
    // so Red is never the last colour on when it is toggled.
    for (const bool on : {true, false})
        for (int i = 0; i < kCycleColourCount; ++i)
            if (wanted[std::size_t(i)] == on && bool(config.cycleColourOn[i]) != on)
                config.toggleCycleColour(i);
    return std::nullopt;
}

std::optional<std::string> setPollingRate(EditContext& context,
                                          std::span<const std::string> values) {
    // Stores the rate's index, not the Hz: 500 stores 2, and 200 or a word that is not a number is
    // refused.
    const auto hz = parseWholeNumber(values[0]);
    const auto found =
        hz ? std::find(kPollingRatesHz.begin(), kPollingRatesHz.end(), *hz) : kPollingRatesHz.end();
    if (found == kPollingRatesHz.end())
        return refused("a polling rate", values[0], "125, 250, 500, 1000 (Hz)");
    context.settings.config.setPollingRate(int(found - kPollingRatesHz.begin()));
    return std::nullopt;
}

std::optional<std::string> setFireInterval(EditContext& context,
                                           std::span<const std::string> values) {
    // Accepts 0 to kMaxFireTime inclusive.
    const auto ms = numberIn(values[0], 0, kMaxFireTime);
    if (!ms)
        return refused("a fire interval", values[0],
                       "0 to " + std::to_string(kMaxFireTime) + " (ms)");
    // The slider's own arithmetic, on a slider one pixel a millisecond wide.
    context.settings.config.setFireTimeFromSlider(*ms, 0, kMaxFireTime);
    return std::nullopt;
}

// Stores the name's index: "alternate" (any case) stores 1.
std::optional<std::string> setWheel(EditContext& context, std::span<const std::string> values) {
    const auto status = indexOfName(kWheelNames, values[0]);
    if (!status)
        return refused("a wheel setting", values[0], joined(kWheelNames));
    context.settings.config.setWheelStatus(*status);
    return std::nullopt;
}

// Table order is the order of the help and of the names listed in errors. valueCount is how many
// words applySettings passes to apply. Setting names are matched exactly, case included, unlike
// their values.
constexpr SettingEdit kSettingEdits[] = {
    {"button", "BUTTON FUNCTION", 2, setButton},
    {"dpi", "LEVEL RESOLUTION", 2, setDpi},
    {"dpi-on", "LEVEL on|off", 2, setDpiOn},
    {"dpi-active", "LEVEL", 1, setDpiActive},
    {"dpi-colour", "LEVEL #RRGGBB", 2, setDpiColour},
    {"lighting", "MODE", 1, setLighting},
    {"lighting-speed", "1-6", 1, setLightingSpeed},
    {"cycle-colours", "all|NAME[,NAME...]", 1, setCycleColours},
    {"pointer-speed", "1-10", 1, setPointerSpeed},
    {"scroll-lines", "1-10", 1, setScrollLines},
    {"polling-rate", "125|250|500|1000", 1, setPollingRate},
    {"fire-interval", "0-300", 1, setFireInterval},
    {"wheel", "standard|alternate", 1, setWheel},
};

// Used only for the messages that refuse a setting name or an empty command.
std::vector<std::string_view> settingEditNames() {
    std::vector<std::string_view> names;
    for (const SettingEdit& edit : kSettingEdits)
        names.push_back(edit.name);
    return names;
}

} // namespace

// The same table applySettings uses, so help and get always list what set accepts.
std::span<const SettingEdit> settingEdits() {
    return kSettingEdits;
}

// Names match in any case. Otherwise only "K" or "k" plus one digit below kButtonCount is taken:
// "K6" is refused, and "K10" fails the length test.
std::optional<int> buttonOf(std::string_view word) {
    if (const auto named = indexOfName(kButtonNames, word))
        return named;
    if (word.size() == 2 && (word[0] == 'K' || word[0] == 'k'))
        return numberIn(word.substr(1), 0, kButtonCount - 1);
    return std::nullopt;
}

// "1" to "6" map to 0 to 5; "0" and "7" are refused.
std::optional<int> levelOf(std::string_view word) {
    const auto level = numberIn(word, 1, kDpiLevelCount);
    return level ? std::optional<int>(*level - 1) : std::nullopt;
}

// Takes the macros from the loaded settings and the name tables from the context.
std::optional<std::int32_t> functionCodeOf(const EditContext& context, std::string_view word) {
    return functionCodeOf(context.settings.macros, context.interfaceNames, context.englishNames,
                          word);
}

std::optional<std::int32_t> functionCodeOf(const macro::MacroTables& macros,
                                           const skin::FunctionNames* interfaceNames,
                                           const skin::FunctionNames* englishNames,
                                           std::string_view word) {
    // Digits come first, so "11" is always code 11, even when a user macro has that name.
    if (const auto code = numberIn(word, 0, kHighestFunctionCode))
        return code;
    // The user's own name, spelt exactly, wins over a menu's name in another case: "Rapid fire"
    // is the user's macro, "Rapid Fire" or code 11 the mouse's function.
    if (const auto own = macro::findUserMacroByName(macros, word))
        return macro::kFirstUserMacroCode + std::int32_t(*own);
    if (const auto code = menuFunctionCodeOf(interfaceNames, englishNames, word))
        return code;
    for (std::size_t i = 0; i < macros.userMacroCount; ++i)
        if (namesEqual(macros.userMacros[i].nameUtf8(), word))
            return macro::kFirstUserMacroCode + std::int32_t(i);
    for (std::size_t i = 0; i < macros.builtInMacroCount; ++i)
        if (namesEqual(macros.builtInMacros[i].nameUtf8(), word))
            return macro::kFirstBuiltInMacroCode + std::int32_t(i);
    return std::nullopt;
}

// Example: dpi 2 1600 button back "Volume Up". The dpi edit takes words 1 and 2, i becomes 3,
// button takes 4 and 5, and i reaches 6. Edits made before a later error are not undone.
std::optional<std::string> applySettings(EditContext& context, std::span<const std::string> words) {
    std::size_t i = 0;
    if (words.empty())
        return "name a setting: " + joined(settingEditNames());
    while (i < words.size()) {
        const auto edit = std::find_if(std::begin(kSettingEdits), std::end(kSettingEdits),
                                       [&](const SettingEdit& e) { return e.name == words[i]; });
        if (edit == std::end(kSettingEdits))
            return refused("a setting", words[i], joined(settingEditNames()));
        // Counts the words left after the setting's name. This keeps subspan inside `words` when a
        // command ends early.
        if (words.size() - i - 1 < edit->valueCount)
            return "'" + words[i] + "' needs " + std::string(edit->values);
        if (auto error = edit->apply(context, words.subspan(i + 1, edit->valueCount)))
            return words[i] + ": " + *error;
        i += 1 + edit->valueCount;
    }
    return std::nullopt;
}

} // namespace zantor::cli
