#pragma once

#include "platform/desktop/bus/session_bus.h"
#include "platform/desktop/focus/focus_source.h"
#include "platform/unique_fd.h"

#include <memory>
#include <optional>
#include <string>

namespace zantor {

// Where a desktop's own script or extension reports the focused window: the session-bus
// service of the program that carries out the automatic profiles. The reporter calls
//   io.github.zantor.Focus /io/github/zantor/Focus io.github.zantor.Focus.WindowActivated
//       (s instance, s windowClass, i pid)
// with empty names when no window has the focus. Only calls from the current owner of the
// reporter's well-known name count (org.kde.KWin, org.gnome.Shell): a report from any other
// sender, be it another desktop's script or a program of the user's, is refused. The owner is
// asked once, without waiting, and then followed by the bus's NameOwnerChanged signals, so a
// call costs the same whoever sends it. When the reporter's name changes owner (the desktop
// shell ended or restarted), its last report is dropped.
class FocusBusService final : public FocusSource {
public:
    static constexpr const char* kBusName = "io.github.zantor.Focus";
    static constexpr const char* kObjectPath = "/io/github/zantor/Focus";
    static constexpr const char* kInterface = "io.github.zantor.Focus";
    static constexpr const char* kMethod = "WindowActivated";

    // What a WindowActivated call reports, before its sender is looked at: `valid` false when
    // its arguments are not (s, s, i); no window for empty names.
    struct Report {
        bool valid = false;
        std::optional<FocusedWindow> window;
    };
    // Whether `call` is the service's one method on its one object.
    static bool isReportCall(DBusMessage* call);
    static Report reportOf(DBusMessage* call);

    // Null when there is no session bus or another program owns the service.
    static std::unique_ptr<FocusBusService> open(std::string reporterName);

    // Readable while calls wait on the bus or in what was read of it.
    int fd() const override;
    // Takes at most kMessagesPerTurn messages, so that a flood of calls lets the owner's loop
    // see its other fds (a termination request) between turns.
    bool takeChange() override;
    std::optional<FocusedWindow> focused() override { return focused_; }

    // For the desktop's script loader: the connection, to call the desktop with.
    DBusConnection* connection() const { return connection_.get(); }
    // Whether a report came since the start.
    bool reported() const { return reported_; }

private:
    // Messages taken in one takeChange(): a few milliseconds of work at most, after which the
    // owner's loop looks at its other fds again.
    static constexpr int kMessagesPerTurn = 512;
    // Rounds of non-blocking reads and writes in one takeChange(): libdbus writes a few KB a
    // round, so the replies to a burst of reports go out in the same call.
    static constexpr int kIoRounds = 64;

    FocusBusService(BusConnection connection, std::string reporterName, UniqueFd ready,
                    UniqueFd backlog, dbus_uint32_t ownerQuery)
        : connection_(std::move(connection)), reporterName_(std::move(reporterName)),
          ready_(std::move(ready)), backlog_(std::move(backlog)), ownerQuery_(ownerQuery) {}

    // True when the message changed the focused window.
    bool take(DBusMessage* message);
    // True when the call was the reporter's and changed the focused window.
    bool handle(DBusMessage* call);
    // A NameOwnerChanged signal; true when it dropped the reporter's last report.
    bool reporterChanged(DBusMessage* signal);
    // The answer to the GetNameOwner asked at the start.
    void ownerAnswered(DBusMessage* reply);
    void answer(DBusMessage* call, const char* errorName, const char* text);
    // Keeps fd() readable while libdbus holds messages already read from the socket.
    void markBacklog(bool pending);

    BusConnection connection_;
    std::string reporterName_;
    UniqueFd ready_;               // an epoll set of the bus's socket and backlog_
    UniqueFd backlog_;             // an eventfd
    dbus_uint32_t ownerQuery_ = 0; // the serial of GetNameOwner until it is answered
    std::string reporterOwner_;    // the unique name of the reporter's owner; empty: nobody
    std::optional<FocusedWindow> focused_;
    bool reported_ = false;
    bool lost_ = false;
};

} // namespace zantor
