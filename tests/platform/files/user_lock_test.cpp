/*
 * Checks UserLock, a per-user named lock. While one holder lives, taking the same name again fails
 * with a message containing "already", and it succeeds once the holder is destroyed. When
 * XDG_RUNTIME_DIR is world-writable (01777), the lock goes under XDG_CACHE_HOME/zantor/run
 * instead, and that folder is created with mode 0700.
 */
#include "platform/files/user_lock.h"

#include "support/fake_programs.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace zantor {
namespace {

using test::ScopedEnv;

TEST(UserLock, OnlyOneHolderAtATime) {
    test::TempDir dir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path());
    {
        auto first = UserLock::take("test");
        ASSERT_TRUE(first) << first.error().message;
        auto second = UserLock::take("test");
        ASSERT_FALSE(second);
        EXPECT_NE(second.error().message.find("already"), std::string::npos);
    }
    EXPECT_TRUE(UserLock::take("test")) << "released with its holder";
}

// Another user could create the lock first in a folder anyone may write to.
TEST(UserLock, NeverInAFolderOtherUsersMayWriteTo) {
    test::TempDir shared, cache;
    ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
    ScopedEnv runtime("XDG_RUNTIME_DIR", shared.path());
    ScopedEnv cacheHome("XDG_CACHE_HOME", cache.path());
    const auto path = UserLock::pathOf("test");
    ASSERT_TRUE(path) << path.error().message;
    EXPECT_TRUE(path->starts_with(cache.path() + "/zantor/run/")) << *path;
    struct stat st {};
    ASSERT_EQ(::stat((cache.path() + "/zantor/run").c_str(), &st), 0);
    // Only the permission bits are compared, and 0700 leaves the folder to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(UserLock::take("test"));
}

} // namespace
} // namespace zantor
