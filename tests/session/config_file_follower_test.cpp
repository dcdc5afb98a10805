#include "session/config_file_follower.h"

#include "platform/message/user_messages.h"
#include "session/session.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <poll.h>

namespace zantor::session {
namespace {

// Another program's save reaches the record through the follower's fd; the follower's own
// session writing the same value changes nothing the owner needs to show.
TEST(ConfigFileFollower, AnotherProgramsSaveIsTakenAndShown) {
    test::TempDir dir;
    Session session(AppPaths{dir.path()}, std::make_unique<CollectedMessages>());
    test::writeFile(session.paths.configFile(),
                    "[Init]\nCurConfig=1\nVER_SEL=1\n[Config1]\nK3=1\n");
    ASSERT_TRUE(session.loadStartupConfig());
    int changes = 0;
    ConfigFileFollower follower(session, [&] { ++changes; });
    follower.takeBaseline(1);
    EXPECT_TRUE(follower.unwatched().empty());
    ASSERT_EQ(follower.fds().size(), 1u);
    EXPECT_FALSE(follower.timeout(LoopClient::Clock::now()));

    profile::ProfileStore zantorctl;
    ASSERT_TRUE(zantorctl.write(session.paths.configFile(), "Config1", "K3", "44"));
    pollfd p{follower.fds()[0], POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 2000), 1);
    follower.process(LoopClient::Clock::now());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(session.settings.config.buttonFunction[3], 44);

    follower.process(LoopClient::Clock::now()); // nothing new
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace zantor::session
