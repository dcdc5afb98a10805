#pragma once

#include <string>
#include <string_view>

namespace zantor::macro {

// A line of the event list (EventLines) as words a screen reader can say: "[↓]LSHIFT" is
// "Left Shift down", "    15ms" is "pause 15 ms"; in Korean for language 0. A line of no known
// form is said as it is written.
std::string SpokenEventLine(std::string_view line, int language);

} // namespace zantor::macro
