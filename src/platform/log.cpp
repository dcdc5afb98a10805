/*
 * Debug lines go to stderr, each prefixed "zantor: " and ended with a newline, and only when the
 * environment switches them on.
 */
#include "platform/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace zantor {

void logDebug(const char* format, ...) {
    // Read once, at the first call; setting or clearing the variable later changes nothing.
    static const bool enabled = std::getenv("ZANTOR_DEBUG") != nullptr;
    if (!enabled)
        return;
    std::va_list args;
    va_start(args, format);
    std::fputs("zantor: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

void logIfFailed(const Status& status, const char* what) {
    if (!status)
        logDebug("%s: %s", what, status.error().message.c_str());
}

} // namespace zantor
