// The focus service on a bus of the test's own: what a desktop's reporter (KWin's script,
// GNOME Shell's extension) calls, and who is heard.
#include "platform/desktop/focus/focus_bus_service.h"

#include "support/private_bus.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zantor {
namespace {

// A connection of its own that may own a name, as KWin or GNOME Shell owns theirs.
class Peer {
public:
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
        BusMessage call(dbus_message_new_method_call(FocusBusService::kBusName,
                                                     FocusBusService::kObjectPath,
                                                     FocusBusService::kInterface, method));
        dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &instance, DBUS_TYPE_STRING,
                                 &windowClass, DBUS_TYPE_INT32, &pid, DBUS_TYPE_INVALID);
        DBusPendingCall* pending = nullptr;
        dbus_connection_send_with_reply(connection_.get(), call.get(), &pending, 5000);
        dbus_connection_flush(connection_.get());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!dbus_pending_call_get_completed(pending) &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{service.fd(), POLLIN, 0};
            ::poll(&p, 1, 20);
            changed_ = service.takeChange() || changed_;
            dbus_connection_read_write_dispatch(connection_.get(), 0);
        }
        BusMessage reply(dbus_pending_call_steal_reply(pending));
        dbus_pending_call_unref(pending);
        if (!reply)
            return "no reply";
        const char* error = dbus_message_get_error_name(reply.get());
        return error ? error : "";
    }
    bool takeChanged() { return std::exchange(changed_, false); }
    // Calls WindowActivated `count` times without waiting for the replies.
    void send(int count, const char* windowClass, dbus_int32_t pid) {
        for (int i = 0; i < count; ++i) {
            BusMessage call(dbus_message_new_method_call(
                FocusBusService::kBusName, FocusBusService::kObjectPath,
                FocusBusService::kInterface, FocusBusService::kMethod));
            dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &windowClass, DBUS_TYPE_STRING,
                                     &windowClass, DBUS_TYPE_INT32, &pid, DBUS_TYPE_INVALID);
            ASSERT_TRUE(dbus_connection_send(connection_.get(), call.get(), nullptr));
        }
        dbus_connection_flush(connection_.get());
    }
    void release(const char* name) {
        EXPECT_EQ(dbus_bus_release_name(connection_.get(), name, nullptr),
                  DBUS_RELEASE_NAME_REPLY_RELEASED);
    }

private:
    BusConnection connection_;
    bool changed_ = false;
};

class FocusServiceTest : public ::testing::Test {
protected:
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
    auto service = FocusBusService::open("org.kde.KWin");
    ASSERT_NE(service, nullptr);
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
    EXPECT_EQ(kwin.report(*service, "", "org.gnome.Nautilus", -5), "");
    EXPECT_EQ(service->focused(), (FocusedWindow{"", "org.gnome.Nautilus", 0}));
    EXPECT_EQ(kwin.report(*service, "", "", 0), "");
    EXPECT_TRUE(kwin.takeChanged());
    EXPECT_EQ(service->focused(), std::nullopt);
    EXPECT_EQ(kwin.report(*service, "a", "b", 1, "Other"), DBUS_ERROR_UNKNOWN_METHOD);
}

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

// The owner is asked once and then followed: a connection that let go of the name is no longer
// heard, though it is still on the bus, and what it said last is dropped; the next owner is heard.
TEST_F(FocusServiceTest, TheReporterIsWhoeverOwnsItsNameNow) {
    Peer first(bus_.address(), "org.gnome.Shell");
    auto service = FocusBusService::open("org.gnome.Shell");
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(first.report(*service, "a", "a", 1), "");
    first.release("org.gnome.Shell");
    EXPECT_EQ(first.report(*service, "b", "b", 2), DBUS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(service->focused(), std::nullopt);
    Peer second(bus_.address(), "org.gnome.Shell");
    EXPECT_EQ(second.report(*service, "c", "c", 3), "");
    EXPECT_EQ(first.report(*service, "d", "d", 4), DBUS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(service->focused(), (FocusedWindow{"c", "c", 3}));
}

// Calls are taken a bounded number at a time; what is left of a flood keeps the fd readable, so
// the reporter's call behind it is taken by a loop that sleeps until the fd wakes it.
TEST_F(FocusServiceTest, TheReportBehindAFloodOfAnotherProgramsCallsIsTaken) {
    Peer kwin(bus_.address(), "org.kde.KWin");
    Peer stranger(bus_.address());
    auto service = FocusBusService::open("org.kde.KWin");
    ASSERT_NE(service, nullptr);
    stranger.send(5'000, "flood", 1);
    kwin.send(1, "foot", 41);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (service->focused() != FocusedWindow{"foot", "foot", 41}) {
        pollfd p{service->fd(), POLLIN, 0};
        // Only a hang reaches the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        ASSERT_EQ(::poll(&p, 1, int(std::max<std::int64_t>(left.count(), 0))), 1)
            << "the fd went quiet with the report untaken";
        service->takeChange();
    }
}

// A Shell that ends (or disables the extension, which withdraws with empty names) leaves no
// window focused behind it.
TEST_F(FocusServiceTest, AShellThatEndedTakesItsReportAlong) {
    auto service = FocusBusService::open("org.gnome.Shell");
    ASSERT_NE(service, nullptr);
    auto shell = std::make_unique<Peer>(bus_.address(), "org.gnome.Shell");
    EXPECT_EQ(shell->report(*service, "foot", "foot", 41), "");
    ASSERT_EQ(service->focused(), (FocusedWindow{"foot", "foot", 41}));
    shell.reset();
    bool changed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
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
    EXPECT_EQ(FocusBusService::open("org.kde.KWin"), nullptr);
    first.reset();
    EXPECT_NE(FocusBusService::open("org.kde.KWin"), nullptr) << "free again once it ended";
}

TEST(FocusServiceWithoutBus, NoSessionBusIsNoService) {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string kept = runtime ? runtime : "";
    ::setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
    EXPECT_EQ(FocusBusService::open("org.kde.KWin"), nullptr);
    if (runtime)
        ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
} // namespace zantor
