/*
 * Probes the session bus once per run. When the bus accepts a connection yet never answers, it
 * points DBUS_SESSION_BUS_ADDRESS at a socket that fails at once, so later connections do not wait
 * on it.
 */
#include "platform/desktop/bus/session_bus_probe.h"

#include "platform/desktop/bus/session_bus.h"
#include "platform/log.h"

#include <cstdio>
#include <cstdlib>

namespace zantor {
namespace {

// A socket path that is no socket: connecting fails at once.
constexpr const char* kNoBus = "unix:path=/dev/null";

} // namespace

bool sessionBusHangs() {
    // A function-local static, so the probe, which can take seconds, runs once and later calls
    // only return its answer.
    static const bool hangs = [] {
        if (sessionBusAddress().empty())
            return false;
        std::string why;
        if (openSessionBus(why))
            return false;
        logDebug("%s", why.c_str());
        return true;
    }();
    return hangs;
}

void keepFromHungSessionBus(const char* program) {
    if (!sessionBusHangs())
        return;
    std::fprintf(stderr, "%s: the session bus at %s does not answer; going on without it\n",
                 program, sessionBusAddress().c_str());
    ::setenv("DBUS_SESSION_BUS_ADDRESS", kNoBus, 1);
}

} // namespace zantor
