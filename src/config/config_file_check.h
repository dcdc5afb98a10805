#pragma once

#include "platform/profile/profile_store.h"
#include "platform/result.h"

#include <cstdint>
#include <string>

namespace zantor {

// Whether configuration n can be loaded from file as the user saved it: the file exists, is a
// regular file that could be read, and holds section Config<n>. A missing or replaced file must
// never load as a configuration of zeros (every button function 0, every DPI level off).
Status checkConfigFile(profile::ProfileStore& profiles, const std::string& file, std::int32_t n);

} // namespace zantor
