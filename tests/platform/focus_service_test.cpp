// The focus service on a bus of the test's own: what a desktop's reporter (KWin's script,
// GNOME Shell's extension) calls, and who is heard.
#include "platform/desktop/bus/focus_bus_service.h"

#include "support/private_bus.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace zantor {
namespace {

// A connection of its own that may own a name, as KWin or GNOME Shell owns theirs.
class Peer {
public:
    // The connection is private to this peer and registered on the test's bus, and the name is
    // taken without queueing. Failures are EXPECTs, so the test continues and reports them.
    Peer(const std::string& address, const char* owns = nullptr) {
        connection_.reset(dbus_connection_open_private(address.c_str(), nullptr));
        EXPECT_TRUE(connection_ && dbus_bus_register(connection_.get(), nullptr));
        if (owns) {
            EXPECT_EQ(dbus_bus_request_name(connection_.get(), owns, DBUS_NAME_FLAG_DO_NOT_QUEUE,
                                            nullptr),
                      DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER);
        }
    }

    // Calls WindowActivated while `service` serves; the reply's error name, empty on success.
    std::string report(FocusBusService& service, const char* instance, const char* windowClass,
                       dbus_int32_t pid, const char* method = FocusBusService::kMethod) {
        // The call goes to the service's name, path and interface, with two strings and an int32.
        // Passing another method name checks how unknown methods are refused.
        BusMessage call(dbus_message_new_method_call(FocusBusService::kBusName,
                                                     FocusBusService::kObjectPath,
                                                     FocusBusService::kInterface, method));
        dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &instance, DBUS_TYPE_STRING,
                                 &windowClass, DBUS_TYPE_INT32, &pid, DBUS_TYPE_INVALID);
        DBusPendingCall* pending = nullptr;
        // The reply has a 5000 ms timeout, and the loop below has a matching 5 s deadline. The
        // service is driven from this loop: its fd is polled and takeChange is called so it can
        // handle the call on this thread.
        dbus_connection_send_with_reply(connection_.get(), call.get(), &pending, 5000);
        dbus_connection_flush(connection_.get());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!dbus_pending_call_get_completed(pending) &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{service.fd(), POLLIN, 0};
            ::poll(&p, 1, 20);
            // takeChange comes first in the ||, so it runs on every pass even once changed_ is
            // already true.
            changed_ = service.takeChange() || changed_;
            dbus_connection_read_write_dispatch(connection_.get(), 0);
        }
        // The stolen reply is null when the call never completed, and the method reports that as
        // "no reply".
        BusMessage reply(dbus_pending_call_steal_reply(pending));
        dbus_pending_call_unref(pending);
        if (!reply)
            return "no reply";
        const char* error = dbus_message_get_error_name(reply.get());
        return error ? error : "";
    }
    // Returns whether any change was seen since the last call, and clears the flag.
    bool takeChanged() { return std::exchange(changed_, false); }

private:
    BusConnection connection_;
    bool changed_ = false;
};

class FocusServiceTest : public ::testing::Test {
protected:
    // The test is skipped when the private bus could not be started and has no address.
    void SetUp() override {
        if (bus_.address().empty())
            GTEST_SKIP() << "no dbus-daemon (Debian: dbus-daemon)";
    }
    test::PrivateBus bus_;
};

TEST_F(FocusServiceTest, TheDesktopsReporterIsHeardAndNobodyElse) {
    Peer kwin(bus_.address(), "org.kde.KWin");
    Peer shell(bus_.address(), "org.gnome.Shell");
    Peer stranger(bus_.address());
    // The service is opened to hear only the name org.kde.KWin, so of the three peers only kwin
    // may report.
    auto service = FocusBusService::open("org.kde.KWin");
    ASSERT_NE(service, nullptr);
    // Before any report, no window is focused.
    EXPECT_EQ(service->focused(), std::nullopt);

    EXPECT_EQ(kwin.report(*service, "foot", "foot", 41), "");
    EXPECT_TRUE(kwin.takeChanged());
    EXPECT_EQ(service->focused(), (FocusedWindow{"foot", "foot", 41}));

    // Another desktop's reporter, and a program of the user's, are refused and change nothing.
    EXPECT_EQ(shell.report(*service, "game", "game", 42), DBUS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(stranger.report(*service, "game", "game", 42), DBUS_ERROR_ACCESS_DENIED);
    EXPECT_FALSE(shell.takeChanged() || stranger.takeChanged());
    EXPECT_EQ(service->focused(), (FocusedWindow{"foot", "foot", 41}));

    // The same window again is no change; a negative pid is none; empty names are no window.
    EXPECT_EQ(kwin.report(*service, "foot", "foot", 41), "");
    EXPECT_FALSE(kwin.takeChanged());
    // The pid of -5 is stored as 0, while the class alone still makes a window.
    EXPECT_EQ(kwin.report(*service, "", "org.gnome.Nautilus", -5), "");
    EXPECT_EQ(service->focused(), (FocusedWindow{"", "org.gnome.Nautilus", 0}));
    EXPECT_EQ(kwin.report(*service, "", "", 0), "");
    // Empty instance and class clear the focused window, and that counts as a change.
    EXPECT_TRUE(kwin.takeChanged());
    EXPECT_EQ(service->focused(), std::nullopt);
    EXPECT_EQ(kwin.report(*service, "a", "b", 1, "Other"), DBUS_ERROR_UNKNOWN_METHOD);
}

// The service is opened before anyone owns the name. Each Peer has its own connection, so the
// second shell holds the name under a different unique name and must still be heard.
TEST_F(FocusServiceTest, AShellThatRestartedIsHeardUnderItsNewName) {
    auto service = FocusBusService::open("org.gnome.Shell");
    ASSERT_NE(service, nullptr);
    {
        Peer first(bus_.address(), "org.gnome.Shell");
        EXPECT_EQ(first.report(*service, "a", "a", 1), "");
    }
    Peer second(bus_.address(), "org.gnome.Shell");
    EXPECT_EQ(second.report(*service, "b", "b", 2), "");
    EXPECT_EQ(service->focused(), (FocusedWindow{"b", "b", 2}));
}

// A Shell that ends (or disables the extension, which withdraws with empty names) leaves no
// window focused behind it.
TEST_F(FocusServiceTest, AShellThatEndedTakesItsReportAlong) {
    auto service = FocusBusService::open("org.gnome.Shell");
    ASSERT_NE(service, nullptr);
    auto shell = std::make_unique<Peer>(bus_.address(), "org.gnome.Shell");
    EXPECT_EQ(shell->report(*service, "foot", "foot", 41), "");
    ASSERT_EQ(service->focused(), (FocusedWindow{"foot", "foot", 41}));
    // Dropping the Peer closes its connection, and with it its ownership of org.gnome.Shell.
    shell.reset();
    bool changed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The fd is polled in 100 ms steps for up to 5 s, until takeChange reports that the owner has
    // gone.
    while (!changed && std::chrono::steady_clock::now() < deadline) {
        pollfd p{service->fd(), POLLIN, 0};
        ::poll(&p, 1, 100);
        changed = service->takeChange();
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(service->focused(), std::nullopt);
}

TEST_F(FocusServiceTest, OneProgramOwnsTheService) {
    auto first = FocusBusService::open("org.kde.KWin");
    ASSERT_NE(first, nullptr);
    // While the first service is open, a second open returns nullptr.
    EXPECT_EQ(FocusBusService::open("org.kde.KWin"), nullptr);
    first.reset();
    EXPECT_NE(FocusBusService::open("org.kde.KWin"), nullptr) << "free again once it ended";
}

TEST(FocusServiceWithoutBus, NoSessionBusIsNoService) {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // getenv's pointer may be invalidated by the setenv that follows, so the old value is copied
    // first.
    const std::string kept = runtime ? runtime : "";
    ::setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
    // With no address and a runtime folder that does not exist, no session bus is found, so open
    // returns nullptr.
    EXPECT_EQ(FocusBusService::open("org.kde.KWin"), nullptr);
    if (runtime)
        ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
} // namespace zantor
