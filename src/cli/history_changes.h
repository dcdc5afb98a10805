#pragma once

#include "cli/cli_session.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::cli {

// What a kept version's save changed, as the history header has it in the file's sections and
// keys ("Config1: LED_CYC_TIME, DPI_SET_EN2"), in set's words ("configuration 1: lighting-speed,
// dpi-on 3"). Keys and sections of no configuration are left as they are.
std::string changesInSettingNames(std::string_view changes);

// The session of the home the options name with its kept versions, newest first; nullopt when
// the home cannot be used or the history not read, told on err after "zantorctl COMMAND: ".
struct KeptVersions {
    std::unique_ptr<CliSession> session;
    std::vector<profile::HistoryEntry> entries;
};
std::optional<KeptVersions> openHistory(const GlobalOptions& options, const char* command,
                                        std::ostream& err);

// A kept version's time as the history lists it: "2026-12-14 07:31:51", local time.
std::string localTime(std::int64_t seconds);

} // namespace zantor::cli
