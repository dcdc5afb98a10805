/*
 * Runs the session-bus service that takes focus reports from one desktop reporter and keeps the
 * last window it reported. open claims the service name and subscribes to changes in the
 * reporter's ownership. The caller's loop then waits on fd() and calls takeChange(), which pumps
 * the connection without blocking: each method call goes to handle and each NameOwnerChanged
 * signal to reporterChanged. Both paths share reporterOwner_, the unique name currently accepted
 * as the reporter, and focused_, which focused() returns. Once lost_ is set, fd() gives -1 and
 * takeChange() does nothing.
 */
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
    // With DO_NOT_QUEUE, a name already held elsewhere fails at once instead of queueing this
    // connection to inherit it later. Any reply other than primary ownership gives null.
    const int owned =
        dbus_bus_request_name(connection.get(), kBusName, DBUS_NAME_FLAG_DO_NOT_QUEUE, error.get());
    if (owned != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        logDebug("focus service: %s is taken by another program%s%s", kBusName,
                 error.set() ? ": " : "", error.set() ? error.message() : "");
        return nullptr;
    }
    // The reporter's end (a desktop shell that stops or restarts) is told as its name's owner
    // changing. Without an error to fill, libdbus does not wait for the bus's answer.
    const std::string ownerChanges = "type='signal',sender='org.freedesktop.DBus',"
                                     "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                                     "arg0='" +
                                     reporterName + "'";
    dbus_bus_add_match(connection.get(), ownerChanges.c_str(), nullptr);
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
    // Never a blocking flush: a bus that stops reading would hold the loop. Each round writes
    // what the socket takes of the replies and reads what came meanwhile, which wakes no one.
    bool changed = false;
    for (int round = 0; round < kIoRounds; ++round) {
        dbus_connection_read_write(connection_.get(), 0);
        bool read = false;
        while (DBusMessage* raw = dbus_connection_pop_message(connection_.get())) {
            const BusMessage message(raw);
            read = true;
            if (dbus_message_get_type(raw) == DBUS_MESSAGE_TYPE_METHOD_CALL)
                changed = handle(raw) || changed;
            else if (dbus_message_is_signal(raw, DBUS_INTERFACE_DBUS, "NameOwnerChanged"))
                changed = reporterChanged(raw) || changed;
        }
        // A round that read nothing and has no replies left to write ends the loop early.
        // Otherwise the loop runs at most kIoRounds rounds, so a flood of calls cannot hold the
        // caller.
        if (!read && !dbus_connection_has_messages_to_send(connection_.get()))
            break;
    }
    // A lost bus clears the focused window and reports a change, so the caller falls back to no
    // window. lost_ then keeps later calls away from the dead connection.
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
    // The reporter's unique name is cached, and the bus is asked again only on a mismatch. For
    // example, if the name moved from :1.12 to :1.40, the first call from :1.40 refreshes the
    // cache and is accepted. A call from any other sender costs one lookup and is refused.
    if (reporterOwner_ != sender) // a desktop shell that restarted has a new name
        reporterOwner_ = busNameOwner(connection_.get(), reporterName_.c_str());
    return reporterOwner_ == sender;
}

bool FocusBusService::reporterChanged(DBusMessage* signal) {
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    // Only the bus daemon's own NameOwnerChanged about the reporter's name is acted on. Any other
    // signal changes nothing.
    if (!dbus_message_has_sender(signal, DBUS_SERVICE_DBUS) ||
        !dbus_message_get_args(signal, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING,
                               &oldOwner, DBUS_TYPE_STRING, &newOwner, DBUS_TYPE_INVALID) ||
        reporterName_ != name)
        return false;
    // An empty newOwner means the name was released. The next report then mismatches and makes
    // fromReporter look up the owner again.
    reporterOwner_ = newOwner;
    // What the reporter that ended said no longer holds; its successor reports anew.
    if (!focused_)
        return false;
    logDebug("focus service: %s ended, its last report is dropped", reporterName_.c_str());
    focused_.reset();
    return true;
}

bool FocusBusService::isReportCall(DBusMessage* call) {
    return dbus_message_is_method_call(call, kInterface, kMethod) &&
           dbus_message_has_path(call, kObjectPath);
}

FocusBusService::Report FocusBusService::reportOf(DBusMessage* call) {
    const char* instance = nullptr;
    const char* windowClass = nullptr;
    dbus_int32_t pid = 0;
    BusError error;
    if (!dbus_message_get_args(call, error.get(), DBUS_TYPE_STRING, &instance, DBUS_TYPE_STRING,
                               &windowClass, DBUS_TYPE_INT32, &pid, DBUS_TYPE_INVALID))
        return {};
    Report report{.valid = true, .window = {}};
    // Both names empty means no window has the focus. A non-positive pid is stored as 0, so
    // ("konsole", "konsole", -1) becomes a window with pid 0.
    if (*instance || *windowClass)
        report.window = FocusedWindow{instance, windowClass, pid > 0 ? int(pid) : 0};
    return report;
}

bool FocusBusService::handle(DBusMessage* call) {
    // The checks run in order: method and path, then sender, then arguments. Each failure answers
    // with its own D-Bus error and leaves the focused window unchanged.
    if (!isReportCall(call)) {
        answer(call, DBUS_ERROR_UNKNOWN_METHOD, "no such method");
        return false;
    }
    const char* sender = dbus_message_get_sender(call);
    if (!fromReporter(sender)) {
        logDebug("focus service: a report from %s, not from %s, ignored",
                 sender ? sender : "an unnamed sender", reporterName_.c_str());
        answer(call, DBUS_ERROR_ACCESS_DENIED, "only the desktop's own reporter is heard");
        return false;
    }
    Report report = reportOf(call);
    if (!report.valid) {
        answer(call, DBUS_ERROR_INVALID_ARGS, "expected (s instance, s class, i pid)");
        return false;
    }
    // The reporter gets its reply before the state is updated. reported_ is set even for a report
    // of no window.
    answer(call, nullptr, nullptr);
    logDebug("focus service: %s reports %s", reporterName_.c_str(),
             report.window ? report.window->windowClass.c_str() : "no window");
    reported_ = true;
    // The optionals are compared, so a repeat of the same window, or of no window, is not a
    // change.
    const bool changed = report.window != focused_;
    focused_ = std::move(report.window);
    return changed;
}

void FocusBusService::answer(DBusMessage* call, const char* errorName, const char* text) {
    // A caller that flagged that it expects no reply gets none, whether for success or for an
    // error.
    if (dbus_message_get_no_reply(call))
        return;
    const BusMessage reply(errorName ? dbus_message_new_error(call, errorName, text)
                                     : dbus_message_new_method_return(call));
    if (reply)
        dbus_connection_send(connection_.get(), reply.get(), nullptr); // written by takeChange()
}

} // namespace zantor
