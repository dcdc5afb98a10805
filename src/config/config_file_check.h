#pragma once

#include "config/app_paths.h"
#include "platform/profile/profile_store.h"
#include "platform/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zantor {

// Whether configuration n can be loaded from file as the user saved it: the file exists, is a
// regular file that could be read, and holds section Config<n>. A missing or replaced file must
// never load as a configuration of zeros (every button function 0, every DPI level off).
Status checkConfigFile(profile::ProfileStore& profiles, const std::string& file, std::int32_t n);
// The same for a snapshot taken of the file `name`.
Status checkConfigSnapshot(const profile::ProfileStore::Snapshot& snapshot, const std::string& name,
                           std::int32_t n);
// The first setting of a configuration section, as stored, that lies outside its range.
std::optional<std::string>
firstStoredSettingOutOfRange(const profile::ProfileStore::Snapshot& snapshot,
                             const std::string& section);

// Whether `text` may replace `file`, one of paths.keptFiles(), as a restore does: config.ini
// must hold the user's five configurations with every setting in range, a macro library its
// macro count, as import and the macro loader check them. Anything else would load as zeros or
// as an empty library.
Status checkKeptText(const AppPaths& paths, const std::string& file, std::string_view text);
// The same for the text a file of the user's holds now, which the error calls `name`.
Status checkUserFileText(const AppPaths& paths, const std::string& file, std::string_view text,
                         const std::string& name);

} // namespace zantor
