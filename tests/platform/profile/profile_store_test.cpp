/*
 * Exercises ProfileStore, which reads and writes INI keys by file path. read cuts values to a
 * buffer size or returns a default, while write and a committed batch replace the file by renaming
 * a new one over it. recoverAtStart clears what killed saves left behind. The tests pin that
 * unchanged writes leave the file alone, that links, permissions and outside edits are respected,
 * and that unreadable or foreign files are never replaced. They also pin that writers in threads,
 * processes or separate homes wait on a private lock file beside the target or in the runtime
 * folder.
 */
#include "platform/profile/profile_store.h"

#include "platform/unique_fd.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zantor::profile {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Buffer sizes leave room for a terminator: 5 gives 4 characters, 10 gives 9, and 0 gives an empty
// string rather than the default. The cut counts characters, not bytes, so 3 gives two Korean
// characters although each takes three bytes in UTF-8.
TEST(ProfileStore, ReadCutsToBufferSizeAndFallsBackToTheDefault) {
    TempDir dir;
    const auto path = dir.file("a.ini");
    writeFile(path, "[S]\nlong=123456789012\nkorean=가나다라\n");
    ProfileStore store;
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
        // Section and key match ignoring case, and a missing key, section or file all give the
        // default.
        EXPECT_EQ(store.read(c.file, c.section, c.key, c.buffer, "def"), c.expected);
    }
}

TEST(ProfileStore, WriteCreatesFileSectionAndKeyAndReplacesValues) {
    TempDir dir;
    const auto path = dir.file("new.ini");
    ProfileStore store;
    ASSERT_TRUE(store.write(path, "Init", "CurConfig", "1"));
    ASSERT_TRUE(store.write(path, "Config1", "K0", "1"));
    // The letter case differs from the stored names, so CurConfig is replaced in place and keeps
    // its spelling.
    ASSERT_TRUE(store.write(path, "init", "curconfig", "4"));
    // A new key goes after Init's last entry, ahead of [Config1].
    ASSERT_TRUE(store.write(path, "Init", "VER_SEL", "1"));
    EXPECT_EQ(readFile(path), "[Init]\nCurConfig=4\nVER_SEL=1\n[Config1]\nK0=1\n");
}

TEST(ProfileStore, WriteIntoAMissingFolderFailsWithTheReason) {
    TempDir dir;
    ProfileStore store;
    // The folder chain does not exist, so the Status carries errno ENOENT and a message naming the
    // file.
    const Status status = store.write(dir.file("no/such/folder/x.ini"), "S", "k", "v");
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().code, ENOENT);
    EXPECT_NE(status.error().message.find("x.ini"), std::string::npos);
}

TEST(ProfileStore, RefusesAValueThatWouldInjectLines) {
    TempDir dir;
    const auto path = dir.file("a.ini");
    writeFile(path, "[Init]\nCurConfig=1\n");
    ProfileStore store;
    // A newline in the value is refused before anything is written, and the file stays byte for
    // byte.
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
    // Writes apply in order to the pending text: b is added, a is replaced, b is overwritten with
    // 3, and [T] is created at the end.
    batch.write("S", "a", "2");
    batch.write("S", "b", "3");
    batch.write("T", "c", "4");
    EXPECT_EQ(readFile(path), "[S]\na=0\n") << "nothing is written before commit";
    ASSERT_TRUE(batch.commit());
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
        // A changed inode means the file was replaced by a rename. Names in other letter case with
        // the same value leave it alone, but "b = 2", though it already holds 2, is rewritten as
        // "b=2".
        EXPECT_EQ(inode() != old, c.rewrites);
        EXPECT_EQ(readFile(path), c.text);
    }

    // rewriteUnchanged forces the rename even though a=3 is already there.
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
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ProfileStore store;
    // Reads go through the link, and the outside edit below is seen by the next read.
    EXPECT_EQ(store.read(link, "S", "k", 5), "1");
    writeFile(target, "[S]\nk=22\n"); // another program edits the file
    EXPECT_EQ(store.read(link, "S", "k", 5), "22");

    // The write replaces the target, not the link: the link survives and the target keeps its 0640
    // mode.
    ASSERT_TRUE(store.write(link, "S", "k", "3"));
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(readFile(target), "[S]\nk=3\n");

    // A file the store creates holds the user's settings: nobody else's to read, whatever the
    // umask would give.
    const mode_t mask = ::umask(022);
    // With umask 022 a plain create would give 0644, but the store's new file gets 0600.
    ASSERT_TRUE(store.write(dir.file("new.ini"), "S", "k", "1"));
    ::umask(mask);
    ASSERT_EQ(::stat(dir.file("new.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A save killed before its rename leaves ".NAME.tmp-XXXXXX"; at start the store removes those
// whose file's lock is free, never one of a save another program has under way.
TEST(ProfileStore, KilledSavesLeftoversGoAtStartButNotThoseOfASaveUnderWay) {
    TempDir dir;
    writeFile(dir.file("autoprofile.ini"), "[S]\nk=1\n");
    writeFile(dir.file(".autoprofile.ini.tmp-a1B2c3"), "[S]\nk=half");
    writeFile(dir.file(".config.ini.tmp-d4E5f6"), "being written");
    writeFile(dir.file(".notes.tmp-x"), "not ours: no six-character suffix");
    // Holding the flock on .config.ini.lock acts as another program's save of config.ini under
    // way.
    UniqueFd busy(::open(dir.file(".config.ini.lock").c_str(), O_RDWR | O_CREAT, 0600));
    ASSERT_EQ(::flock(busy.get(), LOCK_EX), 0); // another program saving config.ini
    ProfileStore store;
    // Only .autoprofile.ini.tmp-a1B2c3 goes, since its lock is free and its suffix has six
    // characters. config.ini's leftover stays while its lock is held, and .notes.tmp-x does not
    // match the pattern.
    store.recoverAtStart({dir.path()});
    EXPECT_FALSE(std::filesystem::exists(dir.file(".autoprofile.ini.tmp-a1B2c3")));
    EXPECT_TRUE(std::filesystem::exists(dir.file(".config.ini.tmp-d4E5f6")));
    EXPECT_TRUE(std::filesystem::exists(dir.file(".notes.tmp-x")));
    EXPECT_EQ(readFile(dir.file("autoprofile.ini")), "[S]\nk=1\n");

    ::flock(busy.get(), LOCK_UN); // that save ended without its rename (killed)
    // The lock is free now, so the same pass removes config.ini's leftover.
    store.recoverAtStart({dir.path()});
    EXPECT_FALSE(std::filesystem::exists(dir.file(".config.ini.tmp-d4E5f6")));
}

// A file that exists but cannot be read must never be replaced by what a write builds from
// nothing; reads from it fall back to their defaults and say why.
TEST(ProfileStore, AFileThatCannotBeReadIsLeftAsItIs) {
    TempDir dir;
    const auto large = dir.file("large.ini");
    writeFile(large, "[Config1]\nK0=1\n");
    // truncate grows the file to one byte past kMaxFileBytes.
    ASSERT_EQ(::truncate(large.c_str(), ProfileStore::kMaxFileBytes + 1), 0);
    const auto fifo = dir.file("fifo.ini");
    // Opening a FIFO for reading normally blocks until a writer opens it, so the store must report
    // it without waiting.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto folder = dir.file("folder.ini");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::string path;
        const char* reason;
    } cases[] = {
        {"larger than the limit", large, "larger than 16 MB"},
        {"a FIFO, read without blocking", fifo, "not a regular file"},
        {"a folder", folder, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat before {
        }, after{};
        ASSERT_EQ(::stat(c.path.c_str(), &before), 0);
        ProfileStore store;
        const auto snapshot = store.snapshot(c.path);
        // snapshot treats each case as an unreadable file, not a missing one, and gives the
        // reason.
        EXPECT_FALSE(snapshot.exists());
        ASSERT_NE(snapshot.failure(), nullptr);
        EXPECT_NE(snapshot.failure()->message.find(c.reason), std::string::npos)
            << snapshot.failure()->message;
        EXPECT_EQ(store.read(c.path, "Config1", "K0", 5, "d"), "d");

        // The write fails with a message naming the path, and the inode, mode and size stay as
        // they were.
        const Status status = store.write(c.path, "Config1", "K1", "2");
        ASSERT_FALSE(status);
        EXPECT_NE(status.error().message.find(c.path), std::string::npos);
        ASSERT_EQ(::stat(c.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
    }
}

TEST(ProfileStore, WritesFollowALinkOnlyWhereTheKernelWould) {
    TempDir dir;
    const auto target = dir.file("real.ini");
    writeFile(target, "[S]\nk=1\n");
    const auto shared = dir.file("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    // Mode 01777 makes the folder world-writable and sticky.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const auto own = shared + "/own.ini";
    const auto foreign = shared + "/foreign.ini";
    const auto toDevice = dir.file("null.ini");
    ASSERT_EQ(::symlink(target.c_str(), own.c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), foreign.c_str()), 0);
    ASSERT_EQ(::symlink("/dev/null", toDevice.c_str()), 0);
    if (::lchown(foreign.c_str(), ::geteuid() + 4242, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "giving a link to another user needs root";

    ProfileStore store;
    EXPECT_TRUE(store.write(own, "S", "k", "2")) << "the user's own link in a shared folder";
    EXPECT_EQ(readFile(target), "[S]\nk=2\n");

    // A link in the sticky folder that is owned by another user is refused, and the target keeps
    // k=2.
    const Status refused = store.write(foreign, "S", "k", "3");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("belongs to another user"), std::string::npos)
        << refused.error().message;
    EXPECT_EQ(readFile(target), "[S]\nk=2\n");

    // A link to a device is refused as not a regular file, and /dev/null stays a character device.
    const Status device = store.write(toDevice, "S", "k", "4");
    ASSERT_FALSE(device);
    EXPECT_NE(device.error().message.find("not a regular file"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device stays a device";
}

// Anyone may open a folder and lock it; the lock a save waits for is a private file.
TEST(ProfileStore, ALockOnTheFolderOrAForeignLockFileNeverFreezesASave) {
    TempDir dir;
    const auto path = dir.file("config.ini");
    writeFile(path, "[S]\nk=1\n");
    UniqueFd folder(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY));
    // Takes an exclusive flock on the folder's own descriptor, so a save that locked the folder
    // would block here.
    ASSERT_EQ(::flock(folder.get(), LOCK_EX), 0);
    ProfileStore store;
    // Runs in another thread so a blocked save is caught by the 10-second wait instead of hanging
    // the test.
    auto save = std::async(std::launch::async, [&] { return store.write(path, "S", "k", "2"); });
    const bool finished = save.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    ::flock(folder.get(), LOCK_UN); // lets a blocked save finish either way
    EXPECT_TRUE(finished) << "the save waited for the folder's lock";
    EXPECT_TRUE(save.get());
    struct stat st {};
    // The save created its lock file beside config.ini, readable and writable by the owner only.
    ASSERT_EQ(::stat(dir.file(".config.ini.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // With the lock file owned by someone else and the folder by root, the save is refused and
    // config.ini keeps k=2.
    if (::chown(dir.file(".config.ini.lock").c_str(), ::geteuid() + 4242, -1) != 0 ||
        ::chown(dir.path().c_str(), 0, -1) != 0)
        GTEST_SKIP() << "giving the lock file to another user needs root";
    const Status status = store.write(path, "S", "k", "3");
    ASSERT_FALSE(status);
    EXPECT_NE(status.error().message.find("belongs to another user"), std::string::npos);
    EXPECT_EQ(readFile(path), "[S]\nk=2\n");
}

// A file outside the program's own folder (an export the user placed) gets no lock file beside
// it; its lock, in the private runtime folder, still makes its writers wait for each other.
TEST(ProfileStore, AFileTheUserChoseIsLockedInThePrivateRuntimeFolder) {
    TempDir own, chosen, runtime;
    // The runtime folder is pointed at a temporary one and set back at the end.
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = before ? before : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    // Two programs of two homes: only the chosen file's lock is theirs in common.
    TempDir otherHome;
    ProfileStore window, zantorctl;
    window.setHome(own.path());
    zantorctl.setHome(otherHome.path());
    const std::string target = chosen.file("export.ini");

    std::optional<ProfileStore::Change> held;
    {
        // The change is moved out of this block so it stays open while the writes below run;
        // commit and reset end it.
        auto change = window.begin("export");
        ASSERT_TRUE(change) << change.error().message;
        held.emplace(std::move(*change));
    }
    ASSERT_TRUE(window.write(target, "S", "k", "1")); // the file's lock is taken here
    auto second =
        std::async(std::launch::async, [&] { return zantorctl.write(target, "S", "k", "2"); });
    // The second store's write must still be waiting 200 ms later, while the first store's change
    // is open.
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "the second writer did not wait for the first";
    ASSERT_TRUE(held->commit());
    held.reset();
    // Once the change ends, the waiting write completes, so its k=2 is the final value.
    EXPECT_TRUE(second.get());
    EXPECT_EQ(readFile(target), "[S]\nk=2\n");

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(chosen.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"export.ini"});
    ASSERT_TRUE(window.write(own.file("config.ini"), "S", "k", "1"));
    struct stat st {};
    EXPECT_EQ(::stat(own.file(".config.ini.lock").c_str(), &st), 0)
        << "the program's own files keep their lock beside them";
    if (before)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

TEST(ProfileStore, ThreadsWritingAtOnceLoseNoKey) {
    TempDir dir;
    const auto path = dir.file("a.ini");
    ProfileStore store;
    constexpr int kThreads = 4, kKeys = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Four threads share one store and each writes 40 keys of its own, so a fresh store must
        // read back all 160.
        threads.emplace_back([&, t] {
            for (int k = 0; k < kKeys; ++k)
                ASSERT_TRUE(store.write(path, "S",
                                        "t" + std::to_string(t) + "k" + std::to_string(k),
                                        std::to_string(k)));
        });
    }
    for (auto& t : threads)
        t.join();
    ProfileStore fresh;
    for (int t = 0; t < kThreads; ++t)
        for (int k = 0; k < kKeys; ++k)
            EXPECT_EQ(fresh.read(path, "S", "t" + std::to_string(t) + "k" + std::to_string(k), 10),
                      std::to_string(k));
}

} // namespace
} // namespace zantor::profile
