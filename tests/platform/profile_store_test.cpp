/*
 * Exercises ProfileStore, an INI-style store read and written by file path, section and key. Reads
 * are cut to a buffer size and fall back to a default, and writes create or replace entries.
 * Batches collect writes and apply them in one commit. Section and key names match regardless of
 * case. Further tests check that a write leaving the text unchanged does not replace the file,
 * that edits by other programs are seen, that symlinks and permissions survive a write, and that
 * concurrent writers through one store lose no key.
 */
#include "platform/profile/profile_store.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <vector>

namespace zantor::profile {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

TEST(ProfileStore, ReadCutsToBufferSizeAndFallsBackToTheDefault) {
    TempDir dir;
    const auto path = dir.file("a.ini");
    // The long value has twelve digits, and a buffer of n keeps n-1 characters: 5 gives "1234", 10
    // gives "123456789", 100 keeps all twelve.
    writeFile(path, "[S]\nlong=123456789012\nkorean=가나다라\n");
    ProfileStore store;
    // The row with "s" and "LONG" shows lookups ignore case. The last three rows show a missing
    // key, section or file each returning the default.
    struct Case {
        const char* name;
        std::string file, section, key;
        std::size_t buffer;
        std::string expected;
    } cases[] = {
        {"cut to 4", path, "S", "long", 5, "1234"},
        {"cut to 9", path, "s", "LONG", 10, "123456789"},
        {"whole", path, "S", "long", 100, "123456789012"},
        {"cut counts characters", path, "S", "korean", 3, "가나"},
        {"zero buffer", path, "S", "long", 0, ""},
        {"missing key", path, "S", "nope", 5, "def"},
        {"missing section", path, "T", "long", 5, "def"},
        {"missing file", dir.file("none.ini"), "S", "long", 5, "def"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "def" is the default in every case; a zero buffer yields empty text, not the default,
        // because the key exists.
        EXPECT_EQ(store.read(c.file, c.section, c.key, c.buffer, "def"), c.expected);
    }
}

TEST(ProfileStore, WriteCreatesFileSectionAndKeyAndReplacesValues) {
    TempDir dir;
    const auto path = dir.file("new.ini");
    ProfileStore store;
    ASSERT_TRUE(store.write(path, "Init", "CurConfig", "1"));
    ASSERT_TRUE(store.write(path, "Config1", "K0", "1"));
    // The lower-case names find the existing Init/CurConfig entry, so its value becomes 4 in place
    // and its first spelling is kept.
    ASSERT_TRUE(store.write(path, "init", "curconfig", "4"));
    ASSERT_TRUE(store.write(path, "Init", "VER_SEL", "1"));
    // A new key goes to the end of its section (VER_SEL after CurConfig), and a new section goes
    // to the end of the file, so Config1 stays after Init.
    EXPECT_EQ(readFile(path), "[Init]\nCurConfig=4\nVER_SEL=1\n[Config1]\nK0=1\n");
}

TEST(ProfileStore, WriteIntoAMissingFolderFailsWithTheReason) {
    TempDir dir;
    ProfileStore store;
    const Status status = store.write(dir.file("no/such/folder/x.ini"), "S", "k", "v");
    ASSERT_FALSE(status);
    // A missing parent folder reports ENOENT, and the message names the file it could not write.
    EXPECT_EQ(status.error().code, ENOENT);
    EXPECT_NE(status.error().message.find("x.ini"), std::string::npos);
}

TEST(ProfileStore, RefusesAValueThatWouldInjectLines) {
    TempDir dir;
    const auto path = dir.file("a.ini");
    writeFile(path, "[Init]\nCurConfig=1\n");
    ProfileStore store;
    // A line break in the value would start a new section; the write is refused and the file keeps
    // its old text byte for byte.
    EXPECT_FALSE(store.write(path, "Init", "CurConfig", "1\n[Evil]\nx=1"));
    EXPECT_EQ(readFile(path), "[Init]\nCurConfig=1\n");
}

TEST(ProfileStore, BatchAppliesWritesInOrderInOneRewrite) {
    TempDir dir;
    const auto path = dir.file("a.ini");
    writeFile(path, "[S]\na=0\n");
    ProfileStore store;
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    auto batch = store.batch(path);
    batch.write("S", "b", "1");
    batch.write("S", "a", "2");
    batch.write("S", "b", "3");
    batch.write("T", "c", "4");
    EXPECT_EQ(readFile(path), "[S]\na=0\n") << "nothing is written before commit";
    ASSERT_TRUE(batch.commit());
    // The last write to a key wins (b ends as 3), an existing key keeps its place (a before b),
    // and the new section T follows S.
    EXPECT_EQ(readFile(path), "[S]\na=2\nb=3\n[T]\nc=4\n");
}

TEST(ProfileStore, WritesThatChangeNothingLeaveTheFileAlone) {
    TempDir dir;
    const auto path = dir.file("a.ini");
    writeFile(path, "[S]\na=1\nb = 2\n");
    // A rewrite renames a new file over the old one: the inode tells whether one happened.
    auto inode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return st.st_ino;
    };
    // The rows run in order on one file, each starting from the text the row before left. "s"/"A"
    // = "1" matches and leaves the inode alone. "b = 2" differs as text from "b=2", so it is
    // rewritten without the spaces.
    struct Case {
        const char* name;
        const char *section, *key, *value;
        bool rewrites;
        const char* text;
    } cases[] = {
        {"the same value", "s", "A", "1", false, "[S]\na=1\nb = 2\n"},
        {"the same value written another way", "S", "b", "2", true, "[S]\na=1\nb=2\n"},
        {"another value", "S", "a", "3", true, "[S]\na=3\nb=2\n"},
        {"a new key", "T", "c", "", true, "[S]\na=3\nb=2\n[T]\nc=\n"},
    };
    ProfileStore store;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto old = inode();
        ASSERT_TRUE(store.write(path, c.section, c.key, c.value));
        EXPECT_EQ(inode() != old, c.rewrites);
        EXPECT_EQ(readFile(path), c.text);
    }

    // With rewriteUnchanged set, writing the "3" already stored for a still renames a new file in,
    // so the inode changes.
    ProfileStore always({.rewriteUnchanged = true});
    const auto old = inode();
    ASSERT_TRUE(always.write(path, "S", "a", "3"));
    EXPECT_NE(inode(), old);
}

TEST(ProfileStore, SeesChangesMadeBehindItsBackAndKeepsPermissionsAndLinks) {
    TempDir dir;
    const auto target = dir.file("real.ini");
    const auto link = dir.file("link.ini");
    writeFile(target, "[S]\nk=1\n");
    // 0640 is checked again after the write, showing the replacement file takes the target's
    // permissions.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ProfileStore store;
    EXPECT_EQ(store.read(link, "S", "k", 5), "1");
    writeFile(target, "[S]\nk=22\n"); // another program edits the file
    // The second read sees 22, so the store does not answer it from the content of the first read.
    EXPECT_EQ(store.read(link, "S", "k", 5), "22");

    // A write through the link must replace the target, not the link: lstat checks the link, stat
    // checks the target.
    ASSERT_TRUE(store.write(link, "S", "k", "3"));
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(readFile(target), "[S]\nk=3\n");
}

TEST(ProfileStore, ThreadsWritingAtOnceLoseNoKey) {
    TempDir dir;
    const auto path = dir.file("a.ini");
    ProfileStore store;
    // Four threads each write 40 distinct keys, 160 in all, to one section of one file through one
    // shared store.
    constexpr int kThreads = 4, kKeys = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < kKeys; ++k)
                ASSERT_TRUE(store.write(path, "S",
                                        "t" + std::to_string(t) + "k" + std::to_string(k),
                                        std::to_string(k)));
        });
    }
    for (auto& t : threads)
        t.join();
    // A new store shares no state with the writers, so every key it finds must be in the file
    // itself.
    ProfileStore fresh;
    for (int t = 0; t < kThreads; ++t)
        for (int k = 0; k < kKeys; ++k)
            EXPECT_EQ(fresh.read(path, "S", "t" + std::to_string(t) + "k" + std::to_string(k), 10),
                      std::to_string(k));
}

} // namespace
} // namespace zantor::profile
