#pragma once

#include "config/settings.h"
#include "skin/skin_layout.h"

#include <nlohmann/json.hpp>
#include <ostream>

namespace zantor::cli {

// Loaded configuration n with its macro copy in the file's own numbers, as JSON (keys are the
// member names, with currentConfig the file's current configuration and shownConfig n).
nlohmann::ordered_json configToJson(const Settings& settings, int n, int current);
// Loaded configuration n in the words of `zantorctl set`: its setting names as keys, each with
// the value set takes (per button and per level for those set names one of), the buttons'
// functions by the English menus' names or a macro's name (`names` null: by code), and the
// numbers of the other commands: config and current from 1.
nlohmann::ordered_json settingsToJson(const Settings& settings, int n, int current,
                                      const skin::FunctionNames* names);
// One setting of settingsToJson as `zantorctl set` takes it: one word, but for a function's
// name with spaces ("Volume Up").
std::string settingText(const nlohmann::ordered_json& value);
// Button functions are named from the skin's function names of the language when given.
void printConfig(std::ostream& out, const Settings& settings, int n, int current,
                 const skin::FunctionNames* names);

// How the tool names a button function: the name the window shows (a user macro's own name for
// its codes), and what the function is.
std::string functionLabel(const Settings& settings, const skin::FunctionNames* names,
                          std::int32_t code);
// Only the name the window shows, or what the function is when it shows none.
std::string functionName(const Settings& settings, const skin::FunctionNames* names,
                         std::int32_t code);

} // namespace zantor::cli
