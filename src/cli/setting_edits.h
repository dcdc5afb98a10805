#pragma once

#include "config/settings.h"
#include "skin/skin_layout.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::cli {

// What `zantorctl set` edits: a loaded configuration with the user and built-in macros, and the
// function names of the menus (null when the skin's layout is missing).
struct EditContext {
    Settings& settings;
    const skin::FunctionNames* interfaceNames = nullptr; // the interface language's menus
    const skin::FunctionNames* englishNames = nullptr;
    // What the window's rules did beside the edit asked for, one line each.
    std::vector<std::string> notes;
};

// One setting of `zantorctl set`: its name, the values it takes (for the help) and how many.
struct SettingEdit {
    std::string_view name;
    std::string_view values;
    std::size_t valueCount;
    // Changes the configuration through the window's MouseConfig operations; on a value that
    // is out of range or unknown, changes nothing and returns why, with the valid values.
    std::optional<std::string> (*apply)(EditContext& context, std::span<const std::string> values);
};

std::span<const SettingEdit> settingEdits();

// Applies "SETTING VALUE… [SETTING VALUE…]" in order; the first error stops and is returned.
std::optional<std::string> applySettings(EditContext& context, std::span<const std::string> words);

// A BUTTON word (left…dpi or K0…K5, any case) as the button 0…5.
std::optional<int> buttonOf(std::string_view word);
// A LEVEL word (1…6) as the level 0…5.
std::optional<int> levelOf(std::string_view word);

// The function code a FUNCTION word names: a code 0…54, a function's name as the menus show it
// (either language, any case), or the name of a user or built-in macro.
std::optional<std::int32_t> functionCodeOf(const macro::MacroTables& macros,
                                           const skin::FunctionNames* interfaceNames,
                                           const skin::FunctionNames* englishNames,
                                           std::string_view word);
std::optional<std::int32_t> functionCodeOf(const EditContext& context, std::string_view word);

} // namespace zantor::cli
