#include "platform/desktop/bus/resume_watch.h"

#include "platform/desktop/bus/session_bus.h"

#include "platform/desktop/bus/system_bus.h"
#include "platform/log.h"

#include <string>

namespace zantor {
namespace {

constexpr int kMatchTimeoutMs = 1000;

// The bus routes a broadcast by this rule only when its sender owns the service now.
std::string matchRule() {
    return std::string("type='signal',sender='") + ResumeWatch::kService + "',path='" +
           ResumeWatch::kObjectPath + "',interface='" + ResumeWatch::kInterface + "',member='" +
           ResumeWatch::kSignal + "'";
}

bool isResume(DBusMessage* message) {
    if (!dbus_message_is_signal(message, ResumeWatch::kInterface, ResumeWatch::kSignal) ||
        !dbus_message_has_path(message, ResumeWatch::kObjectPath))
        return false;
    // A signal with a destination was sent to us alone, past the rule's check of its sender.
    if (dbus_message_get_destination(message)) {
        logDebug("resume watch: a %s sent to us alone by %s, dropped", ResumeWatch::kSignal,
                 dbus_message_get_sender(message) ? dbus_message_get_sender(message) : "nobody");
        return false;
    }
    dbus_bool_t suspending = TRUE;
    if (!dbus_message_has_signature(message, "b") ||
        !dbus_message_get_args(message, nullptr, DBUS_TYPE_BOOLEAN, &suspending,
                               DBUS_TYPE_INVALID)) {
        logDebug("resume watch: a %s with arguments (%s), not (b), dropped", ResumeWatch::kSignal,
                 dbus_message_get_signature(message));
        return false;
    }
    return !suspending;
}

} // namespace

struct ResumeWatch::Bus {
    BusConnection connection;
};

ResumeWatch::ResumeWatch(std::unique_ptr<Bus> bus) : bus_(std::move(bus)) {}
ResumeWatch::ResumeWatch(ResumeWatch&&) noexcept = default;
ResumeWatch& ResumeWatch::operator=(ResumeWatch&&) noexcept = default;
ResumeWatch::~ResumeWatch() = default;

Result<ResumeWatch> ResumeWatch::open() {
    std::string why;
    BusConnection connection = openSystemBus(why);
    if (!connection)
        return Error{0, why};
    // Waiting for the bus's answer means the rule is in force when open() returns.
    const BusMessage call(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                       DBUS_INTERFACE_DBUS, "AddMatch"));
    const std::string rule = matchRule();
    const char* ruleText = rule.c_str();
    if (!call ||
        !dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &ruleText, DBUS_TYPE_INVALID))
        return Error{0, "system bus: out of memory"};
    if (!callAndWait(connection.get(), call.get(), kMatchTimeoutMs, why))
        return Error{0, "system bus " + systemBusAddress() + ": no " + kSignal + " signal: " + why};
    // What came along with the answers is from before the watch: the caller starts from now.
    while (DBusMessage* message = dbus_connection_pop_message(connection.get()))
        dbus_message_unref(message);
    return ResumeWatch(std::make_unique<Bus>(Bus{std::move(connection)}));
}

int ResumeWatch::fd() const {
    int fd = -1;
    if (lost_ || !dbus_connection_get_socket(bus_->connection.get(), &fd))
        return -1;
    return fd;
}

bool ResumeWatch::takeResume() {
    if (lost_)
        return false;
    bool resumed = false;
    for (int round = 0; round < kReadRounds; ++round) {
        dbus_connection_read_write(bus_->connection.get(), 0);
        bool read = false;
        while (DBusMessage* raw = dbus_connection_pop_message(bus_->connection.get())) {
            const BusMessage message(raw);
            read = true;
            resumed = isResume(raw) || resumed;
        }
        if (!read)
            break;
    }
    // A closed socket stays readable: the watch stops offering it.
    if (!dbus_connection_get_is_connected(bus_->connection.get())) {
        logDebug("resume watch: the system bus is gone");
        lost_ = true;
    }
    return resumed;
}

} // namespace zantor
