#pragma once

#include "macro/macro_record.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::macro {

// Short upper-case name of an event code ("RETURN", "NUMPAD0", "LCONTROL"); the mouse buttons
// read "L-KEY", "R-KEY", "M-KEY" in English (language 1) and in Chinese characters otherwise.
std::string_view KeyName(std::uint8_t code, int language);

// The label of the key at an X keycode in the user's keyboard layout, nullopt where it has
// none (KeyboardLayout::label); an empty one knows no layout.
using KeyLabeler = std::function<std::optional<std::string>(std::uint32_t xKeycode)>;

// The name of event code `code` as the user's keyboard shows it: for a key that types a
// character, the label the layout gives its position ("Y" for Z on a German keyboard, "Ö" for
// ";:"), where that differs from the US layout's; KeyName otherwise, and without a layout.
// Only shown: the code stays the position's.
std::string ShownKeyName(std::uint8_t code, int language, const KeyLabeler& labeler);

// The event code a key name stands for, as KeyName gives it in either language (letters in any
// case; blanks around a name do not count); nullopt for a name no key has.
std::optional<std::uint8_t> KeyCodeOfName(std::string_view name);

// The event list's lines for event k: the pause after the previous event ("    30ms", only for
// k >= 1), then the event: "[↓]" or "[↑]" and the key name (ShownKeyName), or the name alone
// for other actions.
std::vector<std::string> EventLines(const MacroRecord& macro, std::size_t k, int language,
                                    const KeyLabeler& labeler = {});

} // namespace zantor::macro
