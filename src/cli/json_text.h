#pragma once

#include <string>

namespace zantor::cli {

// The text of a --json document. Names come from files that may hold any bytes: what is not
// UTF-8 becomes U+FFFD, so the output stays valid JSON instead of aborting the program.
template <class Json> std::string jsonText(const Json& document) {
    return document.dump(2, ' ', false, Json::error_handler_t::replace);
}

} // namespace zantor::cli
