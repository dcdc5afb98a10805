// The session-bus notifier against a stand-in notification server on a bus of the test's own.
#include "platform/desktop/notify/desktop_notifier.h"
#include "platform/desktop/notify/notification_server.h"
#include "platform/desktop/notify/notification_worker.h"

#include "support/hung_bus.h"
#include "support/private_bus.h"
#include "support/stand_in_service.h"
#include "support/temp_home.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <signal.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zantor {
namespace {

// What one Notify call carried.
struct Call {
    // sender is the caller's unique bus name, used to address a click to that notifier alone.
    std::string app, summary, sender;
    std::vector<std::string> actions;
    // The replaces_id argument; 0 asks for a new notice rather than replacing one.
    dbus_uint32_t replaces = 0;
    // expire_timeout in milliseconds; 0 means the notice never expires.
    dbus_int32_t expire = 0;
    bool transient = false, resident = false;
    // Width taken from the image-data hint; it stays 0 when no such hint is sent.
    int iconWidth = 0;
    // At most the first three bytes of the image's pixel data.
    std::vector<unsigned char> firstPixel;
};

// entry is one {sv} dict entry: the key, then a variant; values are read only for the three keys
// the tests check, and other hints are passed over.
void readHint(DBusMessageIter& entry, Call& call) {
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    dbus_message_iter_next(&entry);
    DBusMessageIter value;
    dbus_message_iter_recurse(&entry, &value);
    if (std::string(key) == "transient") {
        dbus_bool_t on = FALSE;
        dbus_message_iter_get_basic(&value, &on);
        call.transient = on;
    } else if (std::string(key) == "resident") {
        dbus_bool_t on = FALSE;
        dbus_message_iter_get_basic(&value, &on);
        call.resident = on;
    } else if (std::string(key) == "image-data") {
        DBusMessageIter image;
        dbus_message_iter_recurse(&value, &image);
        dbus_message_iter_get_basic(&image, &call.iconWidth);
        for (int i = 0; i < 6; ++i)
            dbus_message_iter_next(&image);
        DBusMessageIter bytes;
        dbus_message_iter_recurse(&image, &bytes);
        const unsigned char* data = nullptr;
        int n = 0;
        dbus_message_iter_get_fixed_array(&bytes, &data, &n);
        // Takes the first pixel's three colour bytes, or fewer if the array is shorter.
        call.firstPixel.assign(data, data + std::min(n, 3));
    }
}

// Reads Notify's arguments in their fixed order: app_name, replaces_id, app_icon, summary, body,
// actions, hints, expire_timeout; the ones not checked are passed with a bare next.
Call readCall(DBusMessage* message) {
    Call call;
    DBusMessageIter args;
    dbus_message_iter_init(message, &args);
    const char* text = nullptr;
    dbus_message_iter_get_basic(&args, &text);
    call.app = text;
    call.sender = dbus_message_get_sender(message);
    dbus_message_iter_next(&args);
    dbus_message_iter_get_basic(&args, &call.replaces);
    dbus_message_iter_next(&args); // icon
    dbus_message_iter_next(&args);
    dbus_message_iter_get_basic(&args, &text);
    call.summary = text;
    dbus_message_iter_next(&args); // body
    dbus_message_iter_next(&args);
    DBusMessageIter actions;
    dbus_message_iter_recurse(&args, &actions);
    // The loop ends when the array runs out and the type becomes DBUS_TYPE_INVALID.
    for (; dbus_message_iter_get_arg_type(&actions) == DBUS_TYPE_STRING;
         dbus_message_iter_next(&actions)) {
        dbus_message_iter_get_basic(&actions, &text);
        call.actions.emplace_back(text);
    }
    dbus_message_iter_next(&args);
    DBusMessageIter hints;
    dbus_message_iter_recurse(&args, &hints);
    for (; dbus_message_iter_get_arg_type(&hints) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&hints)) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&hints, &entry);
        readHint(entry, call);
    }
    dbus_message_iter_next(&args);
    dbus_message_iter_get_basic(&args, &call.expire);
    return call;
}

// Owns org.freedesktop.Notifications and answers every Notify with the next id from 41.
class StandInServer {
public:
    // Answers run on the service's thread through this lambda, which is why the members it reaches
    // are declared before service_.
    explicit StandInServer(const std::string& address)
        : service_(address, "org.freedesktop.Notifications",
                   [this](DBusMessage* message) { return answer(message); }) {}
    // Returns a copy taken under the lock, because answer appends from the service's thread.
    std::vector<Call> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // What a server sends when notice `id` is clicked: the activation token, then the action;
    // to `destination` alone, or to everyone when it is empty.
    void click(dbus_uint32_t id, const char* token, const std::string& destination) {
        // The token signal goes first, so the notifier has it when ActionInvoked arrives.
        const std::array<std::pair<const char*, const char*>, 2> signals{
            {{"ActivationToken", token}, {"ActionInvoked", "default"}}};
        for (auto [member, text] : signals) {
            DBusMessage* signal = dbus_message_new_signal("/org/freedesktop/Notifications",
                                                          "org.freedesktop.Notifications", member);
            dbus_message_append_args(signal, DBUS_TYPE_UINT32, &id, DBUS_TYPE_STRING, &text,
                                     DBUS_TYPE_INVALID);
            // With a destination the signal is unicast; without one it is broadcast to every
            // connection that listens for it.
            if (!destination.empty())
                dbus_message_set_destination(signal, destination.c_str());
            dbus_connection_send(service_.connection(), signal, nullptr);
            dbus_message_unref(signal);
        }
        // Flushes so that both signals have left before click returns and the test starts waiting.
        dbus_connection_flush(service_.connection());
    }

private:
    // GetServerInformation and Notify get replies; any other message gets nullptr from here.
    DBusMessage* answer(DBusMessage* message) {
        if (dbus_message_is_method_call(message, "org.freedesktop.Notifications",
                                        "GetServerInformation")) {
            DBusMessage* reply = dbus_message_new_method_return(message);
            // Name, vendor, version and spec version; notificationServerName is expected to return
            // the first.
            const char* fields[] = {"stand-in", "zantor tests", "1", "1.2"};
            dbus_message_append_args(reply, DBUS_TYPE_STRING, &fields[0], DBUS_TYPE_STRING,
                                     &fields[1], DBUS_TYPE_STRING, &fields[2], DBUS_TYPE_STRING,
                                     &fields[3], DBUS_TYPE_INVALID);
            return reply;
        }
        if (!dbus_message_is_method_call(message, "org.freedesktop.Notifications", "Notify"))
            return nullptr;
        {
            std::lock_guard lock(mutex_);
            // Parsed under the lock, so a reader of calls never sees half a Call.
            calls_.push_back(readCall(message));
        }
        DBusMessage* reply = dbus_message_new_method_return(message);
        // Ids go 41, 42 and on, so a second show carrying replaces 41 proves that the notifier
        // kept the id returned for the first.
        dbus_message_append_args(reply, DBUS_TYPE_UINT32, &nextId_, DBUS_TYPE_INVALID);
        ++nextId_;
        return reply;
    }

    // Touched only on the service's thread, so it needs no lock.
    dbus_uint32_t nextId_ = 41; // on the service's thread
    std::mutex mutex_;
    std::vector<Call> calls_;
    // Last: its thread ends before what the answers use goes.
    test::StandInService service_;
};

// A session bus of the test's own.
class NotifierTest : public ::testing::Test {
protected:
    // The bus is held in an optional so that it can be ended in TearDown; the test is skipped
    // where no dbus-daemon can be started.
    void SetUp() override {
        bus_.emplace();
        if (bus_->address().empty())
            GTEST_SKIP() << "no dbus-daemon (Debian: dbus-daemon)";
        address_ = bus_->address();
    }
    void TearDown() override { bus_.reset(); }

    std::optional<test::PrivateBus> bus_;
    std::string address_;
};

TEST_F(NotifierTest, EachNotificationReplacesTheOneBeforeAndIsShortLived) {
    StandInServer server(address_);
    auto notifier = makeBlockingSessionNotifier("zantor");
    // The third field is the icon colour: 0x12AB34 is expected to give a 16-pixel-wide image whose
    // first pixel is 0x12, 0xAB, 0x34.
    notifier->show({"DPI 3 · 1600 dpi", {}, 0x12AB34});
    notifier->show({"Profile 2 · game", {}, std::nullopt});
    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].app, "zantor");
    EXPECT_EQ(calls[0].summary, "DPI 3 · 1600 dpi");
    EXPECT_EQ(calls[0].replaces, 0u);
    EXPECT_EQ(calls[1].replaces, 41u) << "the second takes the place of the first";
    EXPECT_EQ(calls[0].iconWidth, 16);
    EXPECT_EQ(calls[0].firstPixel, (std::vector<unsigned char>{0x12, 0xAB, 0x34}));
    EXPECT_EQ(calls[1].iconWidth, 0) << "no colour, no icon";
    for (const Call& call : calls) {
        EXPECT_TRUE(call.transient);
        EXPECT_TRUE(call.actions.empty()) << "nothing to click without a click";
        // A short-lived notice must expire on its own, and within five seconds.
        EXPECT_GT(call.expire, 0);
        EXPECT_LE(call.expire, 5000);
    }
}

TEST_F(NotifierTest, AResidentNoticeStaysUntilTheUserActs) {
    StandInServer server(address_);
    auto notifier = makeBlockingSessionNotifier("zantor");
    // Resident replaces transient and takes expire_timeout 0.
    notifier->show({.summary = "ZANTOR", .body = "Start ZANTOR again", .resident = true});
    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].resident);
    EXPECT_FALSE(calls[0].transient);
    EXPECT_EQ(calls[0].expire, 0) << "it never expires";
}

TEST_F(NotifierTest, WithoutAServerNothingIsShownItSaysWhyAndALaterServerGetsTheNext) {
    auto notifier = makeBlockingSessionNotifier("zantor");
    std::vector<std::string> unshown;
    const auto note = [&unshown](const std::string& why) {
        unshown.push_back(why);
    };
    // Nobody owns the name: an error reply.
    notifier->show({.summary = "DPI 1 · 400 dpi", .iconColour = 0xFF0000, .unshown = note});
    ASSERT_EQ(unshown.size(), 1u);
    EXPECT_NE(unshown[0].find("org.freedesktop.Notifications"), std::string::npos) << unshown[0];
    // The same notifier reaches a server that starts later; replaces is 0 because the failed show
    // got no id.
    StandInServer server(address_);
    notifier->show({.summary = "DPI 2 · 800 dpi", .iconColour = 0x00FF00, .unshown = note});
    EXPECT_EQ(unshown.size(), 1u) << "a shown notice is no failure";
    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].summary, "DPI 2 · 800 dpi");
    EXPECT_EQ(calls[0].replaces, 0u);
}

TEST_F(NotifierTest, TheServerIsNamedOrWhyNoneAnswersIsSaid) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    // Returns the server's name or an error whose message says why none was found.
    const auto none = notificationServerName();
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().message.find("no notification server answered"), std::string::npos)
        << none.error().message;
    StandInServer server(address_);
    const auto named = notificationServerName();
    ASSERT_TRUE(named) << named.error().message;
    EXPECT_EQ(*named, "stand-in");

    // A runtime directory with no bus socket in it, so no session bus can be found and the error
    // says so.
    test::TempDir runtime; // no bus at all
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const auto noBus = notificationServerName();
    ASSERT_FALSE(noBus);
    EXPECT_NE(noBus.error().message.find("no session bus"), std::string::npos)
        << noBus.error().message;
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

// With no address and an empty runtime directory, show must return without throwing and without
// starting a bus.
TEST_F(NotifierTest, WithoutASessionBusNothingFailsAndABusLaterIsUsed) {
    test::TempDir runtime; // no bus socket in it, and no bus may be started in its place
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    auto notifier = makeBlockingSessionNotifier("zantor");
    notifier->show({"Profile 1", {}, std::nullopt});
    // The failed show must not have exported an address of a bus of its own.
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);

    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    // The bus is looked up again on the next show, so the address set now is used.
    StandInServer server(address_);
    notifier->show({"Profile 2", {}, std::nullopt});
    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].summary, "Profile 2");
    ::unsetenv("XDG_RUNTIME_DIR");
}

// A click on the notice now shown hands its activation token to the program; a click on
// another notice, or one sent to everyone for someone else's, does not.
TEST_F(NotifierTest, AClickOnTheNoticeShownRunsTheClickWithItsToken) {
    StandInServer server(address_);
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> tokens;
    // The label sits beside the "default" action; the callback runs on another thread, hence the
    // mutex and the condition variable.
    auto notifier = makeSessionNotifier("zantor", {"Show Window", [&](const std::string& token) {
                                                       std::lock_guard lock(mutex);
                                                       tokens.push_back(token);
                                                       changed.notify_all();
                                                   }});
    notifier->show({"Profile 3 · game", {}, std::nullopt});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // This notifier does not wait for the reply, so the test polls until Notify reaches the server
    // or the deadline passes.
    while (server.calls().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 1u);
    // Actions come as id and label pairs: "default" is the id and "Show Window" its label.
    EXPECT_EQ(calls[0].actions, (std::vector<std::string>{"default", "Show Window"}));

    // A broadcast click for id 99 is not ours and must be ignored; the final comparison proves it.
    server.click(99, "not-ours", {});              // everyone's, for another notice
    server.click(41, "token-41", calls[0].sender); // ours, to us alone
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_until(lock, deadline, [&] { return !tokens.empty(); }));
    lock.unlock();
    // A broadcast click for the notice we showed is accepted as well.
    server.click(41, "token-again", {}); // to everyone: ours too
    lock.lock();
    ASSERT_TRUE(changed.wait_until(lock, deadline, [&] { return tokens.size() == 2; }));
    EXPECT_EQ(tokens, (std::vector<std::string>{"token-41", "token-again"}));
}

// A session bus that accepts the connection and never answers: no one who shows a notice waits
// for it, neither when showing nor when the notifier goes.
TEST(HungSessionBus, ShowingNeverWaitsOnABusThatNeverAnswers) {
    // A bus at a socket in the temporary directory that accepts connections and never replies.
    test::TempDir runtime;
    test::HungBus bus(runtime.file("bus"));
    ASSERT_FALSE(bus.address().empty());

    // Runs on its own thread so that a hang is measured here instead of blocking the test.
    auto shown = std::async(std::launch::async, [] {
        auto notifier = makeSessionNotifier("zantor");
        for (int i = 0; i < 3; ++i)
            notifier->show({"DPI " + std::to_string(i + 1), {}, std::nullopt});
    });
    // The blocking notifier would never return here.
    EXPECT_EQ(shown.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The future's destructor would wait for a hung thread forever, so the process ends instead.
    if (shown.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        std::quick_exit(1); // the hung call cannot be ended; the test failed above
}

// While one notice is being shown, later ones wait in one place: the newest wins.
TEST(NotificationWorker, TheNewestWaitingNoticeWinsAndTheShowerIsTheOnlyOneToWait) {
    // Lets the test hold the worker inside its first show and see when it got there.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false, open = false;
        std::vector<std::string> shown;
    } gate;
    struct Gated final : DesktopNotifier {
        Gate& gate;
        explicit Gated(Gate& g) : gate(g) {}
        // Marks that it is inside, then blocks until the test opens the gate.
        void show(const Notification& n) override {
            std::unique_lock lock(gate.mutex);
            gate.entered = true;
            gate.changed.notify_all();
            gate.changed.wait(lock, [&] { return gate.open; });
            gate.shown.push_back(n.summary);
        }
    };
    {
        NotificationWorker worker(std::make_unique<Gated>(gate));
        worker.show({"first", {}, std::nullopt});
        {
            std::unique_lock lock(gate.mutex);
            // Waits until "first" is inside show, so the three shows after it find the worker
            // busy.
            gate.changed.wait(lock, [&] { return gate.entered; });
        }
        for (const char* summary : {"second", "third", "newest"})
            worker.show({summary, {}, std::nullopt}); // returns while "first" is held
        {
            std::lock_guard lock(gate.mutex);
            // Nothing is shown while the gate is shut, and the three shows above returned anyway.
            EXPECT_EQ(gate.shown.size(), 0u);
            gate.open = true;
        }
        // Notifies after the lock is released, so the woken show can take it at once.
        gate.changed.notify_all();
    } // the waiting notice is shown before the worker ends
    std::lock_guard lock(gate.mutex);
    // "second" and "third" were replaced while waiting, so only "newest" follows "first".
    EXPECT_EQ(gate.shown, (std::vector<std::string>{"first", "newest"}));
}

} // namespace
} // namespace zantor
