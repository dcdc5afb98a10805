// The thread that steps the lighting preview: its calls, their spacing, and its end.
#include "platform/interval_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace zantor::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(IntervalThread, CallsComeOnTheirOwnThreadAtDeadlinesSpacedByTheIntervalsTheyGave) {
    std::mutex mutex;
    std::vector<Clock::time_point> calls;
    std::thread::id caller;
    IntervalThread thread;
    const auto started = Clock::now();
    ASSERT_TRUE(thread.start(
        30ms,
        [&] {
            const std::lock_guard lock(mutex);
            calls.push_back(Clock::now());
            caller = std::this_thread::get_id();
            return calls.size() == 1 ? 60ms : 10ms;
        },
        "test-steps"));
    EXPECT_TRUE(thread.running());
    for (int i = 0; i < 500; ++i) {
        std::this_thread::sleep_for(10ms);
        const std::lock_guard lock(mutex);
        if (calls.size() >= 4)
            break;
    }
    thread.stop();
    EXPECT_FALSE(thread.running());
    const std::lock_guard lock(mutex);
    ASSERT_GE(calls.size(), 4u);
    EXPECT_NE(caller, std::this_thread::get_id());
    // Never before its deadline: the one before plus the interval the last call returned.
    EXPECT_GE(calls[0] - started, 30ms);
    EXPECT_GE(calls[1] - started, 90ms) << "the interval the first call returned";
    EXPECT_GE(calls[2] - started, 100ms);
    EXPECT_GE(calls[3] - started, 110ms);
}

TEST(IntervalThread, StopEndsALongWaitAtOnceAndNoCallRunsAfterIt) {
    std::atomic<int> calls = 0;
    IntervalThread thread;
    ASSERT_TRUE(thread.start(
        1h,
        [&] {
            ++calls;
            return 1h;
        },
        "test-steps"));
    const auto before = Clock::now();
    thread.stop();
    EXPECT_LT(Clock::now() - before, 5s) << "stop waited for the hour";
    EXPECT_EQ(calls, 0);
    thread.stop(); // a second stop is harmless

    // Started again, stopped while steps come fast: none after stop() returned.
    ASSERT_TRUE(thread.start(
        0ms,
        [&] {
            ++calls;
            return 0ms;
        },
        "test-steps"));
    while (calls < 100)
        std::this_thread::yield();
    thread.stop();
    const int atStop = calls;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls, atStop);
}

} // namespace
} // namespace zantor::test
