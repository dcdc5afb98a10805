#include "platform/files/file_watch.h"

#include "platform/profile/profile_store.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <filesystem>

namespace zantor {
namespace {

bool readable(int fd, int ms = 1000) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) == 1;
}

// A save by rename and a write in place are seen for each watched file, in two folders; other
// files of the folders wake the fd but are no change.
TEST(FileWatch, SeesEachWatchedFileAndNoOther) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("other"));
    const std::string config = dir.file("config.ini"), library = dir.file("other/Macro_EN.dat");
    auto watch = FileWatch::open(std::vector<std::string>{config, library});
    ASSERT_TRUE(watch) << watch.error().message;
    EXPECT_TRUE(watch->failures().empty());
    EXPECT_FALSE(watch->takeChange());

    profile::ProfileStore another; // saves by renaming a new file over the old one
    ASSERT_TRUE(another.write(config, "Init", "CurConfig", "2"));
    ASSERT_TRUE(readable(watch->fd()));
    EXPECT_TRUE(watch->takeChange());
    EXPECT_FALSE(watch->takeChange()) << "a change is taken once";

    test::writeFile(library, "[Macro]\n");
    ASSERT_TRUE(readable(watch->fd()));
    EXPECT_TRUE(watch->takeChange());

    test::writeFile(dir.file("unrelated.txt"), "x");
    test::writeFile(dir.file("other/config.ini"), "x"); // the name, but in the other folder
    ASSERT_TRUE(readable(watch->fd()));
    EXPECT_FALSE(watch->takeChange());
}

// A folder that cannot be watched is reported, not dropped; the others are still watched.
TEST(FileWatch, AFolderThatCannotBeWatchedIsReported) {
    test::TempDir dir;
    const std::string missing = dir.file("gone/config.ini"), present = dir.file("config.ini");
    auto watch = FileWatch::open(std::vector<std::string>{missing, present});
    ASSERT_TRUE(watch);
    ASSERT_EQ(watch->failures().size(), 1u);
    EXPECT_NE(watch->failures()[0].message.find(dir.file("gone")), std::string::npos)
        << watch->failures()[0].message;
    test::writeFile(present, "[Init]\n");
    ASSERT_TRUE(readable(watch->fd()));
    EXPECT_TRUE(watch->takeChange());

    const auto single = FileWatch::open(missing);
    ASSERT_FALSE(single);
    EXPECT_NE(single.error().message.find("cannot watch"), std::string::npos);
}

} // namespace
} // namespace zantor
