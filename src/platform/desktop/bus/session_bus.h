#pragma once

#include <dbus/dbus.h>

#include <memory>
#include <string>

namespace zantor {

// libdbus handles that free themselves, for the programs' own session-bus connections.
struct BusConnectionCloser {
    void operator()(DBusConnection* c) const {
        dbus_connection_close(c);
        dbus_connection_unref(c);
    }
};
struct BusMessageUnref {
    void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using BusConnection = std::unique_ptr<DBusConnection, BusConnectionCloser>;
using BusMessage = std::unique_ptr<DBusMessage, BusMessageUnref>;

class BusError {
public:
    BusError() { dbus_error_init(&error_); }
    ~BusError() { dbus_error_free(&error_); }
    BusError(const BusError&) = delete;
    BusError& operator=(const BusError&) = delete;
    DBusError* get() { return &error_; }
    bool set() const { return dbus_error_is_set(&error_); }
    const char* message() const { return error_.message ? error_.message : "unknown error"; }

private:
    DBusError error_;
};

// The session bus's address without libdbus's fallback, which could start a bus of its own:
// $DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus when it is a socket; empty when none.
std::string sessionBusAddress();

// A private, registered connection to the session bus that does not end the program when the
// bus goes away; null with why in `why`. Waits a bounded time for a bus that does not answer
// (openBusAt's bounds, `helloTimeoutMs` for Hello), yet seconds: call it off the loop.
BusConnection openSessionBus(std::string& why, int helloTimeoutMs = DBUS_TIMEOUT_USE_DEFAULT);

// The same for the bus at `address`, which `why` calls `label` ("session bus"): waits at most
// 2 s for the bus to authenticate, then `helloTimeoutMs` for its answer to Hello
// (DBUS_TIMEOUT_USE_DEFAULT: libdbus's 25 s).
BusConnection openBusAt(const std::string& address, const std::string& label, int helloTimeoutMs,
                        std::string& why);

// A method call that waits at most `timeoutMs` for its reply; null with why in `why`.
BusMessage callAndWait(DBusConnection* c, DBusMessage* call, int timeoutMs, std::string& why);

} // namespace zantor
