#pragma once

#include "platform/desktop/bus/session_bus.h"
#include "platform/desktop/focus/focus_source.h"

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
// sender, be it another desktop's script or a program of the user's, is refused. When the
// reporter's name changes owner (the desktop shell ended or restarted), its last report is
// dropped.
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

    int fd() const override;
    bool takeChange() override;
    std::optional<FocusedWindow> focused() override { return focused_; }

    // For the desktop's script loader: the connection, to call the desktop with.
    DBusConnection* connection() const { return connection_.get(); }
    // Whether a report came since the start.
    bool reported() const { return reported_; }

private:
    // Rounds of non-blocking reads and writes in one takeChange(): libdbus writes a few KB a
    // round, so the replies to a burst of reports go out in the same call.
    static constexpr int kIoRounds = 64;

    FocusBusService(BusConnection connection, std::string reporterName)
        : connection_(std::move(connection)), reporterName_(std::move(reporterName)) {}

    // True when the call was the reporter's and changed the focused window.
    bool handle(DBusMessage* call);
    bool fromReporter(const char* sender);
    // A NameOwnerChanged signal; true when it dropped the reporter's last report.
    bool reporterChanged(DBusMessage* signal);
    void answer(DBusMessage* call, const char* errorName, const char* text);

    BusConnection connection_;
    std::string reporterName_;
    std::string reporterOwner_;
    std::optional<FocusedWindow> focused_;
    bool reported_ = false;
    bool lost_ = false;
};

} // namespace zantor
