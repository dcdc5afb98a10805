#pragma once

#include <string>
#include <string_view>

namespace zantor::cli {

// What a kept version's save changed, as the history header has it in the file's sections and
// keys ("Config1: LED_CYC_TIME, DPI_SET_EN2"), in set's words ("configuration 1: lighting-speed,
// dpi-on 3"). Keys and sections of no configuration are left as they are.
std::string changesInSettingNames(std::string_view changes);

} // namespace zantor::cli
