// The one switch of a running program: requests run on the worker in order, a waiting switch
// gives way to a newer one, and a push never saves over another program's save it has not taken.
#include "platform/profile/profile_store.h"
#include "session/config_file_follower.h"
#include "session/configuration_switch.h"
#include "session/session.h"
#include "session/session_worker.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace zantor::session {
namespace {

// Pointer settings whose query waits until the test lets it go: the worker is busy meanwhile.
class GatedDesktop final : public DesktopSettings {
public:
    void close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    Result<int> pointerSpeed() override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return open_; });
        return 10;
    }
    Status setPointerSpeed(int) override { return Ok{}; }
    Result<int> wheelLines() override { return 3; }
    Status setWheelLines(int) override { return Ok{}; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
};

class ConfigurationSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Five configurations told apart by their fire interval: 11 to 15.
        std::string config = "[Init]\nCurConfig=1\nVER_SEL=1\n";
        for (int n = 1; n <= 5; ++n)
            config +=
                "[Config" + std::to_string(n) + "]\nFIRE_TIME=" + std::to_string(10 + n) + "\n";
        zantor::test::writeFile(session.paths.configFile(), config);
        session.openDevice({.simulate = true, .printed = &printed});
        auto desktop = std::make_unique<GatedDesktop>();
        gate = desktop.get();
        session.desktop = std::move(desktop);
        ASSERT_TRUE(session.device->link.Scan());
        ASSERT_TRUE(session.loadStartupConfig());
        follower.emplace(session, [] {});
        follower->takeBaseline(1);
        configurations.emplace(session, worker, &*follower, "test: ");
    }
    void TearDown() override {
        gate->open();
        worker.finish();
    }
    std::string saved(const std::string& section, const std::string& key) {
        return session.profiles.read(session.paths.configFile(), section, key, 16);
    }

    zantor::test::TempDir home;
    Session session{AppPaths{home.path()}, std::make_unique<CollectedMessages>()};
    std::ostringstream printed;
    GatedDesktop* gate = nullptr;
    SessionWorker worker;
    std::optional<ConfigFileFollower> follower;
    std::optional<ConfigurationSwitch> configurations;
    std::vector<int> shown; // the configuration of each outcome shown, 0 for a push
};

TEST_F(ConfigurationSwitchTest, OnlyTheNewestWaitingSwitchRunsAndAPushIsNeverDropped) {
    const auto show = [this](const SwitchOutcome& outcome) {
        EXPECT_TRUE(outcome.loaded);
        EXPECT_EQ(outcome.pushed.failedSends, 0);
        shown.push_back(outcome.config);
    };
    gate->close(); // the first switch waits in the middle of its push
    configurations->makeCurrent(2, "first", show);
    configurations->makeCurrent(3, "second", show);
    configurations->makeCurrent(4, "third", show); // in place of 3
    configurations->push("Apply", show);
    configurations->push("Apply", show); // in place of the first push
    configurations->makeCurrent(5, "fourth", show);
    EXPECT_EQ(configurations->target(), 5);
    EXPECT_EQ(session.settings.currentConfig, 1) << "the record changed before the switch ran";
    gate->open();
    worker.finish();

    EXPECT_EQ(shown, (std::vector<int>{2, 4, 0, 5}));
    EXPECT_EQ(session.settings.currentConfig, 5);
    EXPECT_EQ(session.settings.config.fireTime, 15);
    EXPECT_EQ(saved("Init", "CurConfig"), "5");
    // The current one again: nothing to run.
    configurations->makeCurrent(5, "again", show);
    EXPECT_FALSE(configurations->busy());
}

// Another program saves while a push waits for the worker: the push takes that save first and
// sends and saves the record with it, rather than writing the older copy over it.
TEST_F(ConfigurationSwitchTest, APushTakesAnotherProgramsSaveInsteadOfOverwritingIt) {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    worker.post([&]() -> SessionWorker::Done {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return released; });
        return {};
    });
    session.settings.config.wheelStatus = 1; // the window's own edit
    std::optional<SwitchOutcome> outcome;
    configurations->push("Apply", [&](const SwitchOutcome& o) { outcome = o; });

    profile::ProfileStore zantorctl; // another program's own store
    ASSERT_TRUE(zantorctl.write(session.paths.configFile(), "Config1", "FIRE_TIME", "99"));
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    worker.finish();

    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->stale);
    EXPECT_EQ(outcome->sent.fireTime, 99);
    EXPECT_EQ(saved("Config1", "FIRE_TIME"), "99") << "the push saved over the other program's";
    EXPECT_EQ(saved("Config1", "WHEEL_STATUS"), "1") << "the window's own edit was lost";
    EXPECT_EQ(session.settings.config.fireTime, 99);
}

} // namespace
} // namespace zantor::session
