/*
 * Finds the system bus's address and opens it through openBusAt, with a one-second limit for Hello
 * rather than libdbus's default.
 */
#include "platform/desktop/bus/system_bus.h"

#include <cstdlib>

namespace zantor {
namespace {

constexpr const char* kDefaultSystemBus = "unix:path=/run/dbus/system_bus_socket";
constexpr int kHelloTimeoutMs = 1000;

} // namespace

std::string systemBusAddress() {
    // An empty variable counts as unset.
    if (const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"); address && *address)
        return address;
    return kDefaultSystemBus;
}

BusConnection openSystemBus(std::string& why) {
    return openBusAt(systemBusAddress(), "system bus", kHelloTimeoutMs, why);
}

} // namespace zantor
