#include "platform/desktop/focus/focus_bus_service.h"

#include "platform/log.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace zantor {
namespace {

// Which unique name owns `name`, asked without waiting: the answer comes as a message.
dbus_uint32_t askOwner(DBusConnection* c, const char* name) {
    const BusMessage call(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                       DBUS_INTERFACE_DBUS, "GetNameOwner"));
    dbus_uint32_t serial = 0;
    if (!call ||
        !dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID) ||
        !dbus_connection_send(c, call.get(), &serial))
        return 0;
    return serial;
}

bool watchForReading(int set, int fd) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    return ::epoll_ctl(set, EPOLL_CTL_ADD, fd, &event) == 0;
}

} // namespace

std::unique_ptr<FocusBusService> FocusBusService::open(std::string reporterName) {
    std::string why;
    BusConnection connection = openSessionBus(why);
    if (!connection) {
        logDebug("focus service: %s", why.c_str());
        return nullptr;
    }
    UniqueFd ready(::epoll_create1(EPOLL_CLOEXEC));
    UniqueFd backlog(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    int socket = -1;
    if (!ready.valid() || !backlog.valid() ||
        !dbus_connection_get_unix_fd(connection.get(), &socket) ||
        !watchForReading(ready.get(), socket) || !watchForReading(ready.get(), backlog.get())) {
        logDebug("focus service: no fd to wait on: %s", std::strerror(errno));
        return nullptr;
    }
    // The reporter's end (a desktop shell that stops or restarts) is told as its name's owner
    // changing. Without an error to fill, libdbus does not wait for the bus's answer.
    const std::string ownerChanges = "type='signal',sender='org.freedesktop.DBus',"
                                     "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                                     "arg0='" +
                                     reporterName + "'";
    dbus_bus_add_match(connection.get(), ownerChanges.c_str(), nullptr);
    // Asked before the service's name is taken: the bus answers in order, so the owner is known
    // before any call can reach the service, and every later change comes as a signal.
    const dbus_uint32_t ownerQuery = askOwner(connection.get(), reporterName.c_str());
    BusError error;
    const int owned =
        dbus_bus_request_name(connection.get(), kBusName, DBUS_NAME_FLAG_DO_NOT_QUEUE, error.get());
    if (owned != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        logDebug("focus service: %s is taken by another program%s%s", kBusName,
                 error.set() ? ": " : "", error.set() ? error.message() : "");
        return nullptr;
    }
    auto service = std::unique_ptr<FocusBusService>(
        new FocusBusService(std::move(connection), std::move(reporterName), std::move(ready),
                            std::move(backlog), ownerQuery));
    // What libdbus read while it waited for the name (the owner's answer, early calls) no longer
    // shows on the socket.
    service->markBacklog(true);
    return service;
}

int FocusBusService::fd() const {
    return lost_ ? -1 : ready_.get();
}

bool FocusBusService::takeChange() {
    if (lost_)
        return false;
    markBacklog(false);
    // Never a blocking flush: a bus that stops reading would hold the loop. Each round writes
    // what the socket takes of the replies and reads what came meanwhile, which wakes no one.
    bool changed = false;
    int taken = 0;
    for (int round = 0; round < kIoRounds && taken < kMessagesPerTurn; ++round) {
        dbus_connection_read_write(connection_.get(), 0);
        bool read = false;
        while (taken < kMessagesPerTurn) {
            const BusMessage message(dbus_connection_pop_message(connection_.get()));
            if (!message)
                break;
            read = true;
            ++taken;
            changed = take(message.get()) || changed;
        }
        if (!read && !dbus_connection_has_messages_to_send(connection_.get()))
            break;
    }
    if (!dbus_connection_get_is_connected(connection_.get())) {
        logDebug("focus service: the session bus is gone");
        lost_ = true;
        focused_.reset();
        return true;
    }
    // What was read and not yet taken no longer shows on the socket.
    markBacklog(dbus_connection_get_dispatch_status(connection_.get()) ==
                DBUS_DISPATCH_DATA_REMAINS);
    return changed;
}

void FocusBusService::markBacklog(bool pending) {
    std::uint64_t count = pending ? 1 : 0;
    const ssize_t done = pending ? ::write(backlog_.get(), &count, sizeof count)
                                 : ::read(backlog_.get(), &count, sizeof count);
    if (done < 0 && errno != EAGAIN)
        logDebug("focus service: backlog mark: %s", std::strerror(errno));
}

bool FocusBusService::take(DBusMessage* message) {
    switch (dbus_message_get_type(message)) {
    case DBUS_MESSAGE_TYPE_METHOD_CALL:
        return handle(message);
    case DBUS_MESSAGE_TYPE_SIGNAL:
        return dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged") &&
               reporterChanged(message);
    case DBUS_MESSAGE_TYPE_METHOD_RETURN:
    case DBUS_MESSAGE_TYPE_ERROR:
        if (ownerQuery_ != 0 && dbus_message_get_reply_serial(message) == ownerQuery_)
            ownerAnswered(message);
        return false;
    default:
        return false;
    }
}

void FocusBusService::ownerAnswered(DBusMessage* reply) {
    ownerQuery_ = 0;
    const char* owner = nullptr;
    if (dbus_message_has_sender(reply, DBUS_SERVICE_DBUS) &&
        dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
        dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &owner, DBUS_TYPE_INVALID))
        reporterOwner_ = owner;
    else // NameHasNoOwner: the desktop's shell is not there (yet); its arrival is a signal
        logDebug("focus service: %s has no owner now", reporterName_.c_str());
}

bool FocusBusService::reporterChanged(DBusMessage* signal) {
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (!dbus_message_has_sender(signal, DBUS_SERVICE_DBUS) ||
        !dbus_message_get_args(signal, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING,
                               &oldOwner, DBUS_TYPE_STRING, &newOwner, DBUS_TYPE_INVALID) ||
        reporterName_ != name)
        return false;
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
    if (*instance || *windowClass)
        report.window = FocusedWindow{instance, windowClass, pid > 0 ? int(pid) : 0};
    return report;
}

bool FocusBusService::handle(DBusMessage* call) {
    if (!isReportCall(call)) {
        answer(call, DBUS_ERROR_UNKNOWN_METHOD, "no such method");
        return false;
    }
    const char* sender = dbus_message_get_sender(call);
    if (!sender || reporterOwner_ != sender) {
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
    answer(call, nullptr, nullptr);
    logDebug("focus service: %s reports %s", reporterName_.c_str(),
             report.window ? report.window->windowClass.c_str() : "no window");
    reported_ = true;
    const bool changed = report.window != focused_;
    focused_ = std::move(report.window);
    return changed;
}

void FocusBusService::answer(DBusMessage* call, const char* errorName, const char* text) {
    if (dbus_message_get_no_reply(call))
        return;
    const BusMessage reply(errorName ? dbus_message_new_error(call, errorName, text)
                                     : dbus_message_new_method_return(call));
    if (reply)
        dbus_connection_send(connection_.get(), reply.get(), nullptr); // written by takeChange()
}

} // namespace zantor
