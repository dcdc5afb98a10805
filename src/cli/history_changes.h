#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zantor::cli {

// What a kept version's save changed, as the history header has it in the file's sections and
// keys ("Config1: LED_CYC_TIME, DPI_SET_EN2"), in set's words ("configuration 1: lighting-speed,
// dpi-on 3"). Keys and sections of no configuration are left as they are.
std::string changesInSettingNames(std::string_view changes);

// A kept version's time as the history lists it: "2026-12-14 07:31:51", local time.
std::string localTime(std::int64_t seconds);

} // namespace zantor::cli
