#include "config/config_file_check.h"

#include "config/config_file.h"

#include <cerrno>
#include <cstring>

namespace zantor {

Status checkConfigFile(profile::ProfileStore& profiles, const std::string& file, std::int32_t n) {
    const auto snapshot = profiles.snapshot(file);
    if (snapshot.failure())
        return *snapshot.failure();
    if (!snapshot.exists())
        return Error{ENOENT, "cannot read " + file + ": " + std::strerror(ENOENT)};
    if (!snapshot.hasSection(configSection(n)))
        return Error{ENOENT,
                     file +
                         (n == kExchangeConfig ? " holds no exported configuration"
                                               : " holds no configuration " + std::to_string(n)) +
                         " (no [" + configSection(n) + "] section)"};
    return Ok{};
}

} // namespace zantor
