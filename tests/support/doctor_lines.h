#pragma once

// The line zantorctl doctor prints for a check ("ok    mouse: …"), with the mend under it when
// there is one; empty when the check is not there.
#include <string>

namespace zantor::test {

inline std::string doctorLineOf(const std::string& text, const std::string& check) {
    const auto at = text.find("  " + check + ": ");
    if (at == std::string::npos)
        return {};
    const auto before = text.rfind('\n', at);
    const auto start = before == std::string::npos ? 0 : before + 1;
    std::string lines = text.substr(start, text.find('\n', at) - start);
    const auto next = text.find('\n', at) + 1;
    if (text.compare(next, 12, "      mend: ") == 0)
        lines += "\n" + text.substr(next, text.find('\n', next) - next);
    return lines;
}

} // namespace zantor::test
