#pragma once

#include <string>

namespace zantor {

// What the automatic profiles say when nothing reports the focused window.
inline constexpr const char* kNoFocusSource = "no focus source: following running programs";

// What follows the focused window, for the Game profiles dialog and zantorctl auto list.
struct FocusFollowing {
    std::string how;    // "sway's window events", …
    std::string advice; // what the user should do, empty when nothing
};

// The doctor's verdict on it: a line, and a command that mends it when there is one.
struct FocusCheck {
    bool working = false;
    std::string line;
    std::string mend;
};

} // namespace zantor
