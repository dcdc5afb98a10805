/*
 * Collects a few facts about the session's desktop services for a diagnostic report: whether a
 * StatusNotifierWatcher owns its name and whether it has a host registered, and what the
 * notification server says about itself. Each public function opens its own session-bus connection
 * through sessionBusWithin and sends its method calls through call. Every failure becomes an Error
 * whose code gives the kind: ENOENT for no bus address, EIO for a connection or call that failed,
 * ENOMEM for a message that could not be built, and EPROTO for a reply of the wrong shape.
 */
#include "platform/desktop/bus/desktop_service_probe.h"

#include "platform/desktop/bus/session_bus.h"

#include <dbus/dbus.h>

#include <cerrno>

namespace zantor {
namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kNotifications = "org.freedesktop.Notifications";
constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";

// The address is checked first so that a session with no bus at all reports ENOENT. A bus that is
// there but refuses or stalls reports EIO with openSessionBus's reason.
Result<BusConnection> sessionBusWithin(int timeoutMs) {
    if (sessionBusAddress().empty())
        return Error{ENOENT, "no session bus"};
    std::string why;
    BusConnection bus = openSessionBus(why, timeoutMs);
    if (!bus)
        return Error{EIO, why};
    return bus;
}

Result<BusMessage> call(DBusConnection* bus, DBusMessage* message, int timeoutMs) {
    std::string why;
    BusMessage reply = callAndWait(bus, message, timeoutMs, why);
    if (!reply)
        return Error{EIO, why};
    return reply;
}

// Asks the bus daemon whether any connection owns `name`. A false answer is a normal result, not
// an error.
Result<bool> hasOwner(DBusConnection* bus, const char* name, int timeoutMs) {
    BusMessage ask(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                DBUS_INTERFACE_DBUS, "NameHasOwner"));
    if (!ask || !dbus_message_append_args(ask.get(), DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID))
        return Error{ENOMEM, "out of memory"};
    auto reply = call(bus, ask.get(), timeoutMs);
    if (!reply)
        return reply.error();
    dbus_bool_t owned = FALSE;
    if (!dbus_message_get_args(reply->get(), nullptr, DBUS_TYPE_BOOLEAN, &owned, DBUS_TYPE_INVALID))
        return Error{EPROTO, "the bus gave no answer to NameHasOwner"};
    return bool(owned);
}

// A boolean property, read through org.freedesktop.DBus.Properties.Get.
Result<bool> booleanProperty(DBusConnection* bus, const char* service, const char* path,
                             const char* interface, const char* property, int timeoutMs) {
    BusMessage ask(dbus_message_new_method_call(service, path, DBUS_INTERFACE_PROPERTIES, "Get"));
    if (!ask || !dbus_message_append_args(ask.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING,
                                          &property, DBUS_TYPE_INVALID))
        return Error{ENOMEM, "out of memory"};
    auto reply = call(bus, ask.get(), timeoutMs);
    if (!reply)
        return reply.error();
    // Properties.Get answers with one variant, so the value is reached in two steps. The outer
    // argument must be a variant, and the value inside it must be a boolean; any other type, such
    // as an integer 1, is EPROTO.
    DBusMessageIter args, variant;
    if (!dbus_message_iter_init(reply->get(), &args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT)
        return Error{EPROTO, std::string(property) + " is no variant"};
    dbus_message_iter_recurse(&args, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_BOOLEAN)
        return Error{EPROTO, std::string(property) + " is no boolean"};
    dbus_bool_t value = FALSE;
    dbus_message_iter_get_basic(&variant, &value);
    return bool(value);
}

} // namespace

Result<TrayHostAnswer> askTrayHost(int timeoutMs) {
    auto bus = sessionBusWithin(timeoutMs);
    if (!bus)
        return bus.error();
    TrayHostAnswer answer;
    auto watcher = hasOwner(bus->get(), kWatcher, timeoutMs);
    if (!watcher)
        return watcher.error();
    answer.watcher = *watcher;
    // With no watcher there is no host to ask about, so hostRegistered stays false and the result
    // is a success.
    if (!answer.watcher)
        return answer;
    auto host = booleanProperty(bus->get(), kWatcher, kWatcherPath, kWatcher,
                                "IsStatusNotifierHostRegistered", timeoutMs);
    // The error code is kept and the message is prefixed, so a failure here reads differently from
    // one in the ownership check.
    if (!host)
        return Error{host.error().code, "the StatusNotifierWatcher did not say whether a host is "
                                        "registered: " +
                                            host.error().message};
    answer.hostRegistered = *host;
    return answer;
}

Result<NotificationServerAnswer> askNotificationServer(int timeoutMs) {
    auto bus = sessionBusWithin(timeoutMs);
    if (!bus)
        return bus.error();
    BusMessage ask(dbus_message_new_method_call(kNotifications, kNotificationsPath, kNotifications,
                                                "GetServerInformation"));
    if (!ask)
        return Error{ENOMEM, "out of memory"};
    auto reply = call(bus->get(), ask.get(), timeoutMs);
    if (!reply)
        return reply.error();
    const char* name = nullptr;
    const char* vendor = nullptr;
    const char* version = nullptr;
    const char* specification = nullptr;
    // The four strings point into the reply and are copied into the answer's std::string fields
    // before reply goes out of scope. A reply with fewer than four strings fails here.
    if (!dbus_message_get_args(reply->get(), nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING,
                               &vendor, DBUS_TYPE_STRING, &version, DBUS_TYPE_STRING,
                               &specification, DBUS_TYPE_INVALID))
        return Error{EPROTO, "the notification server's answer is not (ssss)"};
    return NotificationServerAnswer{name, vendor, version};
}

} // namespace zantor
