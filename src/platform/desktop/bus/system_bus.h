#pragma once

#include "platform/desktop/bus/session_bus.h"

#include <string>

namespace zantor {

// The system bus's address: $DBUS_SYSTEM_BUS_ADDRESS, else the standard socket.
std::string systemBusAddress();

// A private, registered connection to the system bus that does not end the program when the bus
// goes away; null with why in `why`. Waits at most 2 s for the bus to authenticate and a second
// for its answer to Hello: call it off the loop.
BusConnection openSystemBus(std::string& why);

} // namespace zantor
