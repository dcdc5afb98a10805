#pragma once

#include <string>
#include <string_view>

namespace zantor {

// Where a path a Windows program under Wine is known by lies on this system: `C:\…` in the
// prefix's drive_c, `Z:\…` from the root, another drive where the prefix's dosdevices link
// points; a host path (`/…`) as it is. An empty prefix is Wine's default, ~/.wine of `home`.
// Empty for anything else (a relative path).
std::string hostPathOf(std::string_view path, const std::string& prefix, const std::string& home);

} // namespace zantor
