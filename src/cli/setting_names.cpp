#include "cli/setting_names.h"

#include "protocol/command_set.h"

#include <cctype>
#include <cstdio>

namespace zantor::cli {
namespace {

char folded(char c) {
    return c == '-' || c == '_' ? ' ' : char(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i]))
            return false;
    return true;
}

int resolutionOfStep(int step) {
    return step >= 0 && step < int(protocol::kDpiStepResolutions.size())
               ? protocol::kDpiStepResolutions[std::size_t(step)]
               : 0;
}

std::string screenColourText(std::uint32_t bgr) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF,
                  (bgr >> 16) & 0xFF);
    return text;
}

} // namespace zantor::cli
