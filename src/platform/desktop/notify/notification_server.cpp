/*
 * Opens a new session-bus connection on each call, asks the notification server for its
 * information and returns the first of the strings it replies with. Each failure gets an
 * errno-style code: ENOTCONN without a bus, ENOMEM when the call cannot be built, EHOSTUNREACH
 * when no reply comes within kReplyTimeoutMs, and EPROTO for a reply that is not four strings.
 */
#include "platform/desktop/notify/notification_server.h"

#include "platform/desktop/bus/session_bus.h"

#include <dbus/dbus.h>

#include <cerrno>

namespace zantor {
namespace {

constexpr int kReplyTimeoutMs = 500;

} // namespace

Result<std::string> notificationServerName() {
    std::string why;
    const BusConnection bus = openSessionBus(why);
    if (!bus)
        return Error{ENOTCONN, "no session bus: " + why};
    const BusMessage call(dbus_message_new_method_call(
        "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "GetServerInformation"));
    if (!call)
        return Error{ENOMEM, "no memory for a bus call"};
    const BusMessage reply = callAndWait(bus.get(), call.get(), kReplyTimeoutMs, why);
    if (!reply)
        return Error{EHOSTUNREACH, "no notification server answered: " + why};
    const char* name = nullptr;
    const char* vendor = nullptr;
    const char* version = nullptr;
    const char* spec = nullptr;
    // All four strings are asked for so that the reply's shape is checked, but only the name is
    // kept.
    if (!dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING,
                               &vendor, DBUS_TYPE_STRING, &version, DBUS_TYPE_STRING, &spec,
                               DBUS_TYPE_INVALID))
        return Error{EPROTO, "the notification server gave no name"};
    // The strings point into the reply message, so the name is copied out before `reply` goes out
    // of scope.
    return std::string(name);
}

} // namespace zantor
