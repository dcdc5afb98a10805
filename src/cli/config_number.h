#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace zantor::cli {

// A whole decimal number that is all of `text` (no blanks, no '+'); nullopt for anything else.
std::optional<int> parseWholeNumber(std::string_view text);

// A configuration number given on the command line, 1 to `highest`; nullopt when it is none.
std::optional<int> parseConfigNumber(const std::string& text, int highest);

// The parser's check of such a number, with the message that says what is wrong.
CLI::Validator configNumberCheck(int highest);

// Adds the optional positional configuration number N of a command (1 to `highest`).
CLI::Option* addConfigNumber(CLI::App& command, std::optional<int>& number, int highest,
                             const std::string& help);

} // namespace zantor::cli
