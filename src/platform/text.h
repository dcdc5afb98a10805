#pragma once

#include <string>
#include <string_view>

namespace zantor {

// ASCII case-insensitive equality: the rule for INI section and key names, and for the names of
// programs, keys, macros and device paths that users and files spell in either case.
bool namesEqual(std::string_view a, std::string_view b);
// The name in the form namesEqual compares: equal names fold to the same string.
std::string foldedName(std::string_view name);
void foldInPlace(std::string& name);

// The first entry of a list such as "ubuntu:GNOME" or $XDG_DATA_DIRS, taken off `rest`: what
// comes before the first `separator`, or all of it.
std::string_view nextListEntry(std::string_view& rest, char separator);

} // namespace zantor
