/*
 * Turns command-line text into configuration numbers. parseWholeNumber accepts only text that is a
 * decimal int from end to end, and parseConfigNumber adds the range 1 to `highest`.
 * configNumberCheck wraps that range as a CLI11 validator whose message tells the tray's number
 * apart from plain bad input. addConfigNumber registers the positional N with that check and
 * stores the accepted value in the caller's optional.
 */
#include "cli/config_number.h"

#include "config/config_file.h"

#include <charconv>

namespace zantor::cli {

std::optional<int> parseWholeNumber(std::string_view text) {
    int n = 0;
    // from_chars stops at the first character that is not a digit, so the end check rejects "3x"
    // and " 3". Empty text and a value that overflows int set an error code and give nullopt. A
    // leading '-' is read, so "-2" parses to -2 and is left for the range check to reject.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return n;
}

std::optional<int> parseConfigNumber(const std::string& text, int highest) {
    const auto n = parseWholeNumber(text);
    // For example, with highest 5, "0" fails the lower bound, "7" fails the upper bound and "3"
    // gives 3.
    return n && *n >= 1 && *n <= highest ? n : std::nullopt;
}

CLI::Validator configNumberCheck(int highest) {
    const std::string range = "1 to " + std::to_string(highest);
    return CLI::Validator(
        [highest, range](std::string& text) -> std::string {
            // CLI11 treats an empty returned string as a pass and any other string as the error
            // message shown to the user.
            if (parseConfigNumber(text, highest))
                return {};
            // Configuration 6 is the tray's scratch copy: most commands work on the user's five.
            if (highest < kTrayConfig && parseConfigNumber(text, kTrayConfig))
                return "configuration " + text + " is the tray's scratch configuration; choose " +
                       range;
            return "'" + text + "' is not a configuration number (" + range + ")";
        },
        "");
}

CLI::Option* addConfigNumber(CLI::App& command, std::optional<int>& number, int highest,
                             const std::string& help) {
    // The lambda holds `number` by reference, so the optional must outlive parsing. The check runs
    // on the text before the function is called, so `number` is only set to a value inside the
    // range.
    return command
        .add_option_function<int>(
            "N", [&number](const int& n) { number = n; }, help)
        ->check(configNumberCheck(highest))
        ->type_name("");
}

} // namespace zantor::cli
