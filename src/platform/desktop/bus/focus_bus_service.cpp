#include "platform/desktop/bus/focus_bus_service.h"

#include "platform/log.h"

namespace zantor {

std::unique_ptr<FocusBusService> FocusBusService::open(std::string reporterName) {
    std::string why;
    BusConnection connection = openSessionBus(why);
    if (!connection) {
        logDebug("focus service: %s", why.c_str());
        return nullptr;
    }
    BusError error;
    const int owned =
        dbus_bus_request_name(connection.get(), kBusName, DBUS_NAME_FLAG_DO_NOT_QUEUE, error.get());
    if (owned != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        logDebug("focus service: %s is taken by another program%s%s", kBusName,
                 error.set() ? ": " : "", error.set() ? error.message() : "");
        return nullptr;
    }
    return std::unique_ptr<FocusBusService>(
        new FocusBusService(std::move(connection), std::move(reporterName)));
}

int FocusBusService::fd() const {
    int fd = -1;
    if (lost_ || !dbus_connection_get_unix_fd(connection_.get(), &fd))
        return -1;
    return fd;
}

bool FocusBusService::takeChange() {
    if (lost_)
        return false;
    dbus_connection_read_write(connection_.get(), 0);
    bool changed = false;
    while (DBusMessage* raw = dbus_connection_pop_message(connection_.get())) {
        const BusMessage message(raw);
        if (dbus_message_get_type(raw) == DBUS_MESSAGE_TYPE_METHOD_CALL)
            changed = handle(raw) || changed;
    }
    if (!dbus_connection_get_is_connected(connection_.get())) {
        logDebug("focus service: the session bus is gone");
        lost_ = true;
        focused_.reset();
        return true;
    }
    return changed;
}

bool FocusBusService::fromReporter(const char* sender) {
    if (!sender)
        return false;
    if (reporterOwner_ != sender) // a desktop shell that restarted has a new name
        reporterOwner_ = busNameOwner(connection_.get(), reporterName_.c_str());
    return reporterOwner_ == sender;
}

bool FocusBusService::handle(DBusMessage* call) {
    if (!dbus_message_is_method_call(call, kInterface, kMethod) ||
        !dbus_message_has_path(call, kObjectPath)) {
        answer(call, DBUS_ERROR_UNKNOWN_METHOD, "no such method");
        return false;
    }
    if (!fromReporter(dbus_message_get_sender(call))) {
        logDebug("focus service: a report from %s, not from %s, ignored",
                 dbus_message_get_sender(call), reporterName_.c_str());
        answer(call, DBUS_ERROR_ACCESS_DENIED, "only the desktop's own reporter is heard");
        return false;
    }
    const char* instance = nullptr;
    const char* windowClass = nullptr;
    dbus_int32_t pid = 0;
    BusError error;
    if (!dbus_message_get_args(call, error.get(), DBUS_TYPE_STRING, &instance, DBUS_TYPE_STRING,
                               &windowClass, DBUS_TYPE_INT32, &pid, DBUS_TYPE_INVALID)) {
        answer(call, DBUS_ERROR_INVALID_ARGS, "expected (s instance, s class, i pid)");
        return false;
    }
    answer(call, nullptr, nullptr);
    reported_ = true;
    std::optional<FocusedWindow> window;
    if (*instance || *windowClass)
        window = FocusedWindow{instance, windowClass, pid > 0 ? int(pid) : 0};
    const bool changed = window != focused_;
    focused_ = std::move(window);
    return changed;
}

void FocusBusService::answer(DBusMessage* call, const char* errorName, const char* text) {
    if (dbus_message_get_no_reply(call))
        return;
    const BusMessage reply(errorName ? dbus_message_new_error(call, errorName, text)
                                     : dbus_message_new_method_return(call));
    if (reply)
        dbus_connection_send(connection_.get(), reply.get(), nullptr);
    dbus_connection_flush(connection_.get());
}

} // namespace zantor
