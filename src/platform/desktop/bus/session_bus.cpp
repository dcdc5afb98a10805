/*
 * Finds the session bus and opens private bus connections, putting a time limit on each step where
 * libdbus alone would wait without one. openBusAt connects, then authenticates by polling against
 * a 2 s deadline, then sends Hello under the caller's timeout, and only then returns the
 * connection. callAndWait makes one blocking call and turns a failure into a reason string.
 */
#include "platform/desktop/bus/session_bus.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace zantor {
namespace {

// libdbus authenticates inside its first blocking call and waits for that without a limit: a bus
// that accepts the connection and never answers would hold the caller for good.
constexpr auto kAuthenticationTimeout = std::chrono::seconds(2);
constexpr int kAuthenticationStepMs = 50;

bool authenticate(DBusConnection* c) {
    const auto deadline = std::chrono::steady_clock::now() + kAuthenticationTimeout;
    // Each pass reads and writes for up to 50 ms. A bus that accepts the connection but never
    // answers is given up after about 2 s, and a dropped connection ends the wait at once.
    while (!dbus_connection_get_is_authenticated(c)) {
        if (!dbus_connection_get_is_connected(c) || std::chrono::steady_clock::now() >= deadline)
            return false;
        dbus_connection_read_write(c, kAuthenticationStepMs);
    }
    return true;
}

// dbus_bus_register() with a time limit of our choosing.
bool sayHello(DBusConnection* c, int timeoutMs, DBusError* error) {
    const BusMessage hello(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                        DBUS_INTERFACE_DBUS, "Hello"));
    if (!hello) {
        dbus_set_error_const(error, DBUS_ERROR_NO_MEMORY, "out of memory");
        return false;
    }
    const BusMessage reply(
        dbus_connection_send_with_reply_and_block(c, hello.get(), timeoutMs, error));
    const char* name = nullptr;
    // The Hello reply carries the unique name the bus assigned, and dbus_bus_set_unique_name
    // records it as dbus_bus_register would have.
    return reply &&
           dbus_message_get_args(reply.get(), error, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID) &&
           dbus_bus_set_unique_name(c, name);
}

} // namespace

std::string sessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return address;
    // This falls back to the per-user socket. With XDG_RUNTIME_DIR=/run/user/1000 and a socket at
    // /run/user/1000/bus, the address is unix:path=/run/user/1000/bus; otherwise the result is
    // empty.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::string socket = std::string(runtime) + "/bus";
        struct stat st;
        if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
            return "unix:path=" + socket;
    }
    return {};
}

BusConnection openSessionBus(std::string& why, int helloTimeoutMs) {
    const std::string address = sessionBusAddress();
    if (address.empty()) {
        why = "no session bus";
        return nullptr;
    }
    return openBusAt(address, "session bus", helloTimeoutMs, why);
}

BusConnection openBusAt(const std::string& address, const std::string& label, int helloTimeoutMs,
                        std::string& why) {
    static std::once_flag threads;
    // libdbus thread support is set up once per process, before the first connection is opened.
    std::call_once(threads, [] { dbus_threads_init_default(); });
    BusError error;
    BusConnection connection(dbus_connection_open_private(address.c_str(), error.get()));
    if (connection && !authenticate(connection.get())) {
        why = label + " " + address + ": no answer within " +
              std::to_string(kAuthenticationTimeout.count()) + " s";
        return nullptr;
    }
    if (connection && !sayHello(connection.get(), helloTimeoutMs, error.get()))
        connection.reset();
    if (!connection) {
        why = label + " " + address + ": " + error.message();
        return nullptr;
    }
    // This keeps libdbus from exiting the process when the bus drops. The drop instead shows as a
    // disconnected connection that callers check for.
    dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
    return connection;
}

BusMessage callAndWait(DBusConnection* c, DBusMessage* call, int timeoutMs, std::string& why) {
    BusError error;
    BusMessage reply(dbus_connection_send_with_reply_and_block(c, call, timeoutMs, error.get()));
    if (!reply)
        why = error.message();
    return reply;
}

} // namespace zantor
