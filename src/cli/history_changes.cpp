/*
 * Rewrites the history's change summaries into the setting names `zantorctl set` uses, formats
 * saved times and opens the history. A summary holds groups separated by "; ", each a section and
 * its keys, as in "Config2: K0, K1 (+3 more)". changesInSettingNames splits it with piecesOf, and
 * settingOfKey maps each key through kKeyWords. openHistory lists the kept versions together with
 * the session they came from.
 */
#include "cli/history_changes.h"

#include "cli/config_number.h"
#include "cli/setting_names.h"
#include "config/config_file.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace zantor::cli {
namespace {

// A configuration key by its prefix and suffix around an item number (none: a whole key) and the
// setting it is. Longer prefixes first: DPI_SET_EN before DPI_SET before DPI.
struct KeyWord {
    std::string_view prefix;
    std::string_view suffix;
    // When true, the key has a number between prefix and suffix; when false, the whole key must
    // equal the prefix.
    bool perItem;
    std::string_view setting;
};
// The first entry that matches wins. A per-item entry matches only when the text between prefix
// and suffix is a valid item number, so "DPI_SET_EN2" cannot be taken as DPI_SET with item "_EN2".
constexpr KeyWord kKeyWords[] = {
    {"DPI_SET_EN", "", true, "dpi-on"},        {"DPI_SET", "", true, "dpi"},
    {"DPI", "_R", true, "dpi-colour"},         {"DPI", "_G", true, "dpi-colour"},
    {"DPI", "_B", true, "dpi-colour"},         {"K", "", true, "button"},
    {"DPI_LEVEL", "", false, "dpi-active"},    {"WHEEL_STATUS", "", false, "wheel"},
    {"MACRO_MODE2", "", false, "macros"},      {"CYC_7COL_EN", "", false, "cycle-colours"},
    {"LED_TYPE", "", false, "lighting"},       {"LED_CYC_TIME", "", false, "lighting-speed"},
    {"DPI_SPEED", "", false, "pointer-speed"}, {"WHEEL_SPEED", "", false, "scroll-lines"},
    {"USB_SPEED", "", false, "polling-rate"},  {"FIRE_TIME", "", false, "fire-interval"},
};

// Always returns at least one piece. Empty text gives {""}, a trailing separator gives an empty
// last piece, and "a; b" gives {"a", "b"}.
std::vector<std::string_view> piecesOf(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + separator.size());
    }
}

// "DPI_SET_EN2" as "dpi-on 3", "K4" as "button back"; the key itself when no setting has it
// (the macro copy's keys are the macros).
std::string settingOfKey(std::string_view key) {
    for (const KeyWord& word : kKeyWords) {
        if (!word.perItem) {
            if (key == word.prefix)
                return std::string(word.setting);
            continue;
        }
        // The size check requires at least one character between prefix and suffix.
        if (!key.starts_with(word.prefix) || !key.ends_with(word.suffix) ||
            key.size() <= word.prefix.size() + word.suffix.size())
            continue;
        const std::string_view digits =
            key.substr(word.prefix.size(), key.size() - word.prefix.size() - word.suffix.size());
        const auto item = parseWholeNumber(digits);
        // The item must lie below the larger of the button and level counts and be written in its
        // plain form. "K04" is skipped because to_string gives "4".
        if (!item || *item < 0 || *item >= std::max(kButtonCount, kDpiLevelCount) ||
            std::to_string(*item) != digits)
            continue;
        // Buttons are named from kButtonNames, and other per-item settings are counted from 1.
        // "DPI_SET2" gives "dpi 3", and "DPI1_R" gives "dpi-colour 2".
        return std::string(word.setting) + " " +
               (word.setting == "button" ? std::string(kButtonNames[std::size_t(*item)])
                                         : std::to_string(*item + 1));
    }
    return key.starts_with("Macro") || key.starts_with("macro") ? "macros" : std::string(key);
}

} // namespace

std::string changesInSettingNames(std::string_view changes) {
    std::string text;
    for (const std::string_view group : piecesOf(changes, "; ")) {
        const auto colon = group.find(": ");
        if (!text.empty())
            text += "; ";
        const std::string_view section = group.substr(0, colon);
        const auto number =
            section.starts_with("Config") ? parseWholeNumber(section.substr(6)) : std::nullopt;
        const bool init = section == kInitSection;
        // A group with no ": ", or with a section that is neither Config<number> nor init, is
        // copied unchanged.
        if (colon == std::string_view::npos || (!number && !init)) {
            text += group;
            continue;
        }
        // The header names a few keys and counts the others: "K0, K1 (+3 more)".
        std::string_view keys = group.substr(colon + 2);
        std::string more;
        // The counted rest, such as " (+3 more)", is dropped from the keys and replaced by " and
        // more" at the end.
        if (const auto open = keys.find(" (+"); open != std::string_view::npos) {
            more = " and more";
            keys = keys.substr(0, open);
        }
        std::vector<std::string> names;
        for (const std::string_view key : piecesOf(keys, ", ")) {
            // In the init section only the current-configuration and language keys get words; its
            // other keys stay as written.
            std::string name = init && key == kCurrentConfigKey ? "the current configuration"
                               : init && key == kLanguageKey    ? "the language"
                               : init                           ? std::string(key)
                                                                : settingOfKey(key);
            // Duplicates collapse while the first order is kept, so "DPI1_R, DPI1_G" gives
            // "dpi-colour 2" once.
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
        }
        // Init groups get no prefix; configuration groups get "configuration N: ".
        text += init ? "" : "configuration " + std::to_string(*number) + ": ";
        for (std::size_t i = 0; i < names.size(); ++i)
            text += (i ? ", " : "") + names[i];
        text += more;
    }
    return text;
}

std::string localTime(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char text[32] = "?";
    // When localtime_r fails, the text stays "?".
    if (::localtime_r(&t, &parts))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

std::optional<KeptVersions> openHistory(const GlobalOptions& options, const char* command,
                                        std::ostream& err) {
    // Needs no readable config.ini: the history is the way back when it is damaged.
    auto session = CliSession::make(options, err);
    if (!session)
        return std::nullopt;
    // A failure to list the history is reported with the command's name and gives nullopt, like a
    // session that cannot be made.
    auto entries = session->history.list();
    if (!entries) {
        err << "zantorctl " << command << ": " << entries.error().message << '\n';
        return std::nullopt;
    }
    // The session is moved in beside the entries, so it stays alive as long as the returned
    // versions.
    return KeptVersions{std::move(session), std::move(*entries)};
}

} // namespace zantor::cli
