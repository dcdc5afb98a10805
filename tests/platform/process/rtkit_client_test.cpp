// The request to rtkit against a stand-in rtkit on a bus of the test's own.
#include "platform/process/rtkit_client.h"

#include "support/fake_programs.h"
#include "support/private_bus.h"
#include "support/stand_in_service.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace zantor {
namespace {

using namespace std::chrono_literals;

constexpr dbus_int32_t kMaxPriority = 3;
constexpr dbus_int64_t kMaxCpuUs = 100'000;

// What MakeThreadRealtime was asked, and the process's RLIMIT_RTTIME as it was asked.
struct Request {
    dbus_uint64_t thread = 0;
    dbus_uint32_t priority = 0;
    // Read inside the handler while the client waits for the reply. The handler runs in this same
    // process, so this is the limit the client set before calling.
    rlimit cpu{};
};

// Owns org.freedesktop.RealtimeKit1: answers its two limits, and grants or refuses.
class StandInRtkit {
public:
    // The lambda uses this object from the service's thread. grants_, mutex_ and request_ are
    // declared before service_, so they are built before any call can arrive.
    StandInRtkit(const std::string& address, bool grants)
        : grants_(grants), service_(address, "org.freedesktop.RealtimeKit1",
                                    [this](DBusMessage* call) { return answer(call); }) {}
    // Returns a copy under the lock, because answer() writes from another thread. It stays empty
    // until a MakeThreadRealtime call arrives.
    std::optional<Request> request() {
        std::lock_guard lock(mutex_);
        return request_;
    }

private:
    DBusMessage* answer(DBusMessage* call) {
        // A property read is answered by name: "MaxRealtimePriority" gets an int32 variant holding
        // 3, and any other property gets an int64 variant holding 100000.
        if (dbus_message_is_method_call(call, "org.freedesktop.DBus.Properties", "Get")) {
            const char *interface = nullptr, *property = nullptr;
            dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING,
                                  &property, DBUS_TYPE_INVALID);
            DBusMessage* reply = dbus_message_new_method_return(call);
            DBusMessageIter args, variant;
            dbus_message_iter_init_append(reply, &args);
            const bool most = std::string(property) == "MaxRealtimePriority";
            dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, most ? "i" : "x", &variant);
            if (most)
                dbus_message_iter_append_basic(&variant, DBUS_TYPE_INT32, &kMaxPriority);
            else
                dbus_message_iter_append_basic(&variant, DBUS_TYPE_INT64, &kMaxCpuUs);
            dbus_message_iter_close_container(&args, &variant);
            return reply;
        }
        if (dbus_message_is_method_call(call, "org.freedesktop.RealtimeKit1",
                                        "MakeThreadRealtime")) {
            // The thread id and priority are taken as uint64 and uint32, matching the checks in
            // the first test.
            Request r;
            dbus_message_get_args(call, nullptr, DBUS_TYPE_UINT64, &r.thread, DBUS_TYPE_UINT32,
                                  &r.priority, DBUS_TYPE_INVALID);
            ::getrlimit(RLIMIT_RTTIME, &r.cpu);
            {
                std::lock_guard lock(mutex_);
                request_ = r;
            }
            // The refusal's text is what the second test expects the client's error to carry
            // unchanged.
            return grants_ ? dbus_message_new_method_return(call)
                           : dbus_message_new_error(call, DBUS_ERROR_ACCESS_DENIED,
                                                    "Operation not permitted");
        }
        return nullptr;
    }

    bool grants_;
    std::mutex mutex_;
    std::optional<Request> request_;
    // Last: its thread ends before what the answers use goes.
    test::StandInService service_;
};

// A bus of the test's own as the system bus; the process's RLIMIT_RTTIME put back after.
class RtkitTest : public ::testing::Test {
protected:
    // The limit is saved before the possible skip, so TearDown always has a value to put back.
    void SetUp() override {
        ASSERT_EQ(::getrlimit(RLIMIT_RTTIME, &saved_), 0);
        if (bus_.address().empty())
            GTEST_SKIP() << "no dbus-daemon (Debian: dbus-daemon)";
        // Points the client's system-bus connection at the private bus for the length of the test.
        systemBus_.emplace("DBUS_SYSTEM_BUS_ADDRESS", bus_.address());
    }
    // Restoring the limit matters because the client lowers RLIMIT_RTTIME process-wide before
    // asking.
    void TearDown() override { ::setrlimit(RLIMIT_RTTIME, &saved_); }

    test::PrivateBus bus_;
    std::optional<test::ScopedEnv> systemBus_;
    rlimit saved_{};
};

TEST_F(RtkitTest, AsksForThisThreadWithinRtkitsLimitsAndBoundsTheCpuTimeFirst) {
    StandInRtkit rtkit(bus_.address(), true);
    // This thread asks for 5 with a one-second deadline. rtkit's maximum is 3, so 3 is what is
    // granted.
    const auto granted = askRtkitForRealtime(::gettid(), 5, std::chrono::steady_clock::now() + 1s);
    ASSERT_TRUE(granted) << granted.error().message;
    EXPECT_EQ(*granted, kMaxPriority);
    const auto request = rtkit.request();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->thread, dbus_uint64_t(::gettid()));
    EXPECT_EQ(request->priority, dbus_uint32_t(kMaxPriority));
    // This is checked as it stood when the request arrived: max is at most 100000 and cur is no
    // higher than max.
    EXPECT_LE(request->cpu.rlim_max, rlim_t(kMaxCpuUs));
    EXPECT_LE(request->cpu.rlim_cur, request->cpu.rlim_max);
}

TEST_F(RtkitTest, ARefusalOrNoRtkitIsAnErrorThatSaysWhy) {
    {
        StandInRtkit rtkit(bus_.address(), false);
        const auto refused =
            askRtkitForRealtime(::gettid(), 5, std::chrono::steady_clock::now() + 1s);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, "Operation not permitted");
    }
    const auto nobody = askRtkitForRealtime(::gettid(), 5, std::chrono::steady_clock::now() + 1s);
    ASSERT_FALSE(nobody);
    EXPECT_NE(nobody.error().message.find("org.freedesktop.RealtimeKit1"), std::string::npos)
        << nobody.error().message;
}

} // namespace
} // namespace zantor
