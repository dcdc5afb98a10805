/*
 * ASCII case folding and comparison for names, plus a splitter that takes entries off the front of
 * a separated list one call at a time.
 */
#include "platform/text.h"

#include <algorithm>

namespace zantor {
namespace {

// ASCII only, whatever the locale: names are compared as the files spell them.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

bool namesEqual(std::string_view a, std::string_view b) {
    // The size check comes first, so std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

std::string foldedName(std::string_view name) {
    std::string folded(name);
    foldInPlace(folded);
    return folded;
}

void foldInPlace(std::string& name) {
    for (char& c : name)
        c = lower(c);
}

std::string_view nextListEntry(std::string_view& rest, char separator) {
    const auto at = rest.find(separator);
    const std::string_view entry = rest.substr(0, at);
    // With no separator left, rest becomes empty. For example "a::b" gives "a", then "", then "b",
    // after which rest is empty.
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    return entry;
}

} // namespace zantor
