#pragma once

#include "config/settings.h"
#include "skin/skin_layout.h"

#include <nlohmann/json.hpp>
#include <ostream>

namespace zantor::cli {

// Loaded configuration n with its macro copy, as JSON (keys are the member names, with
// currentConfig the file's current configuration and shownConfig n) and as the window shows it.
nlohmann::ordered_json configToJson(const Settings& settings, int n, int current);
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
