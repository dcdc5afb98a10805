#include "platform/profile/profile_store.h"
#include "platform/profile/save_history.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace zantor::profile {
namespace {

using test::readFile;
using test::writeFile;

// A home with a config.ini and a macro library whose versions are kept, written through one store.
class SaveHistoryTest : public ::testing::Test {
protected:
    SaveHistoryTest() {
        store.keepHistory(&history);
        store.setHome(home.path());
    }

    std::vector<SaveHistory::Entry> entries() {
        auto list = history.list();
        EXPECT_TRUE(list) << list.error().message;
        return list ? *list : std::vector<SaveHistory::Entry>{};
    }
    // The text a version holds, read whole as a restore reads it.
    std::string textOf(const SaveHistory::Entry& entry) {
        auto whole = history.read(entry.number);
        EXPECT_TRUE(whole) << whole.error().message;
        return whole ? whole->files.at(0).text : std::string();
    }
    // Writes as one change named `action`, committed.
    template <class Writes> Status change(const std::string& action, Writes writes) {
        auto change = store.begin(action);
        if (!change)
            return change.error();
        if (Status written = writes(); !written)
            return written;
        return change->commit();
    }

    test::TempDir home;
    std::string config = home.file("config.ini"), macros = home.file("Macro_EN.dat");
    SaveHistory history{home.path(), {config, macros}};
    ProfileStore store;
};

TEST_F(SaveHistoryTest, ASaveThatChangesSomethingKeepsTheVersionItReplaces) {
    ASSERT_TRUE(store.write(config, "Config1", "DPI1", "3"));        // created: nothing replaced
    ASSERT_TRUE(store.write(config, "Config1", "DPI1", "3"));        // changes nothing
    ASSERT_TRUE(store.write(home.file("other.ini"), "A", "b", "1")); // not a kept file
    ASSERT_TRUE(store.write(home.file("other.ini"), "A", "b", "2"));
    EXPECT_TRUE(entries().empty());

    const std::string before = readFile(config);
    auto batch = store.batch(config);
    batch.write("Config1", "DPI1", "4");
    batch.write("Config1", "K0", "1");
    batch.write("Config1", "DPI1", "5");
    ASSERT_TRUE(batch.commit());
    const auto kept = entries();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].number, 1u);
    EXPECT_EQ(kept[0].fileNames(), "config.ini");
    EXPECT_EQ(kept[0].action, "zantor");
    EXPECT_EQ(kept[0].files.at(0).changes, "Config1: DPI1, K0");
    EXPECT_EQ(textOf(kept[0]), before);
    EXPECT_NEAR(double(kept[0].time), double(std::time(nullptr)), 60);
}

// One action keeps one version holding every file it replaced, and restoring it brings all of
// them back; a run of the DPI button's saves of the same keys keeps the version before the run,
// and any other save, even one outside an action, keeps its own.
TEST_F(SaveHistoryTest, OneActionKeepsOneVersionOfEveryFileAndARunOfDpiSavesKeepsOne) {
    ASSERT_TRUE(store.write(config, "Config1", "DPI1", "1"));
    ASSERT_TRUE(store.write(macros, "Macros", "macroNum", "0"));
    const std::string configBefore = readFile(config), macrosBefore = readFile(macros);
    ASSERT_TRUE(change("Factory\nreset", [&]() -> Status {
        for (int n = 1; n <= 5; ++n)
            if (Status s = store.write(config, "Config" + std::to_string(n), "DPI1", "2"); !s)
                return s;
        auto inner = store.begin("Apply"); // part of the reset
        EXPECT_TRUE(inner && !inner->outer());
        return store.write(macros, "Macros", "macroNum", "2");
    }));
    const std::string beforeRun = readFile(config);
    const auto dpiButton = [&](const char* level) {
        auto press = store.begin("the mouse's DPI button", ProfileStore::Runs::FirstKept);
        EXPECT_TRUE(press);
        EXPECT_TRUE(store.write(config, "Config1", "DPI1", level));
        return press->commit();
    };
    for (const char* level : {"3", "4", "5"})
        ASSERT_TRUE(dpiButton(level));
    ASSERT_TRUE(store.write(config, "Config1", "DPI1", "6")); // outside any action: its own
    ASSERT_TRUE(store.write(config, "Config1", "DPI1", "7"));
    ASSERT_TRUE(dpiButton("8"));

    const auto kept = entries();
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(kept[4].action, "Factory reset"); // on one line whatever it held
    EXPECT_EQ(kept[4].fileNames(), "config.ini, Macro_EN.dat");
    const auto reset = history.read(kept[4].number);
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->files.at(0).text, configBefore);
    EXPECT_EQ(reset->files.at(1).text, macrosBefore);
    EXPECT_EQ(reset->files.at(1).changes, "Macros: macroNum");
    EXPECT_EQ(kept[3].action, "the mouse's DPI button");
    EXPECT_EQ(textOf(kept[3]), beforeRun);
    EXPECT_EQ(kept[2].action, "zantor");
    EXPECT_EQ(kept[1].action, "zantor");
    EXPECT_EQ(kept[0].action, "the mouse's DPI button");
    EXPECT_EQ(kept[0].number, 5u);
}

// A change is seen by its own thread's reads before its commit, by nobody else's; dropped, it
// leaves every file as it was.
TEST_F(SaveHistoryTest, AChangeIsReadByItsOwnThreadAndDroppedWithoutATrace) {
    ASSERT_TRUE(store.write(config, "S", "k", "0"));
    const std::string before = readFile(config);
    {
        auto open = store.begin("dropped");
        ASSERT_TRUE(open);
        ASSERT_TRUE(store.write(config, "S", "k", "1"));
        ASSERT_TRUE(store.write(macros, "Macros", "macroNum", "1"));
        EXPECT_EQ(store.read(config, "S", "k", 8), "1");
        EXPECT_TRUE(store.exists(macros));
        std::string elsewhere;
        std::thread([&] {
            ProfileStore other;
            elsewhere = other.read(config, "S", "k", 8);
        }).join();
        EXPECT_EQ(elsewhere, "0");
    }
    EXPECT_EQ(readFile(config), before);
    EXPECT_FALSE(std::filesystem::exists(macros));
    EXPECT_EQ(store.read(config, "S", "k", 8), "0");
    EXPECT_TRUE(entries().empty());
}

TEST_F(SaveHistoryTest, TheNewestTwentyAreKeptAndDamagedFilesAreListedAsDamaged) {
    ASSERT_TRUE(store.write(config, "S", "k", "0"));
    for (int i = 1; i <= 25; ++i)
        ASSERT_TRUE(change("set " + std::to_string(i),
                           [&] { return store.write(config, "S", "k", std::to_string(i)); }));
    auto kept = entries();
    ASSERT_EQ(kept.size(), SaveHistory::kKept);
    EXPECT_EQ(kept.front().number, 25u);
    EXPECT_EQ(kept.back().number, 6u);
    EXPECT_EQ(textOf(kept.front()), "[S]\nk=24\n");
    std::size_t files = 0;
    for (const auto& f : std::filesystem::directory_iterator(history.folder()))
        files += f.path().filename().string().starts_with("entry-");
    EXPECT_EQ(files, SaveHistory::kKept);

    EXPECT_EQ(kept.front().bytes(), 9u) << "from the header";

    // Cut short (as by a power cut), foreign, or claiming another number: listed as damaged,
    // never fatal, never brought back.
    const auto entry = [&](int n) {
        return history.folder() + "/entry-" + std::to_string(n);
    };
    const std::string whole = readFile(entry(25)), cut = readFile(entry(24));
    writeFile(entry(24), cut.substr(0, cut.size() - 3));
    writeFile(entry(23), "\xff\xfe garbage");
    writeFile(entry(22), whole);
    writeFile(entry(21), readFile(entry(21)) + "more");
    writeFile(history.folder() + "/.entry.tmp-abcdef", "left by a killed writer");
    kept = entries();
    ASSERT_EQ(kept.size(), SaveHistory::kKept);
    struct Damaged {
        std::size_t index;
        std::uint64_t number;
        std::string damage, file;
    } damaged[] = {
        {0, 25, "", "config.ini"},
        {1, 24, "cut short: 6 of its 9 bytes", "config.ini"},
        {2, 23, "not a kept version", ""},
        {3, 22, "it says it is version 25", "config.ini"},
        {4, 21, "longer than its header says", "config.ini"},
    };
    for (const auto& d : damaged) {
        EXPECT_EQ(kept[d.index].number, d.number);
        EXPECT_EQ(kept[d.index].damage, d.damage) << d.number;
        EXPECT_EQ(kept[d.index].fileNames(), d.file) << d.number;
        const auto read = history.read(d.number);
        EXPECT_EQ(bool(read), d.damage.empty()) << d.number;
        if (!read) {
            EXPECT_NE(read.error().message.find(d.damage), std::string::npos)
                << read.error().message;
        }
    }
    // The next version is numbered after the highest name, and the leftover is gone.
    store.recoverAtStart({});
    ASSERT_TRUE(change("set x", [&] { return store.write(config, "S", "k", "x"); }));
    EXPECT_EQ(entries().front().number, 26u);
    EXPECT_FALSE(std::filesystem::exists(history.folder() + "/.entry.tmp-abcdef"));
}

// Only names as the history writes them are versions: a stray file neither lists nor numbers.
// The highest number there is stops the history with a message instead of wrapping to 0 and
// overwriting one version after another.
TEST_F(SaveHistoryTest, StrayNamesAreIgnoredAndANumberThatWouldWrapFailsTheSave) {
    const auto save = [&](const std::string& value) {
        return change("set " + value, [&] { return store.write(config, "S", "k", value); });
    };
    ASSERT_TRUE(save("0"));
    ASSERT_TRUE(save("1"));
    const std::string one = readFile(history.folder() + "/entry-1");
    for (const char* stray : {"entry-0", "entry-07", "entry-9.bak", "entry-+8", "entry-",
                              "entry-99999999999999999999", "Entry-6", "entry-5 "})
        writeFile(history.folder() + "/" + stray, one);
    ASSERT_TRUE(save("2"));
    auto kept = entries();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].number, 2u);
    EXPECT_EQ(kept[1].number, 1u);

    const std::string highest = "entry-18446744073709551615";
    std::string last = one;
    last.replace(last.find("number=1\n"), 9, "number=18446744073709551615\n");
    writeFile(history.folder() + "/" + highest, last);
    ASSERT_EQ(entries().front().number, 18446744073709551615u);
    ASSERT_EQ(entries().front().damage, "");
    for (const char* value : {"3", "4"}) {
        const Status saved = save(value);
        ASSERT_FALSE(saved) << value;
        EXPECT_NE(saved.error().message.find(highest + " has the highest number"),
                  std::string::npos)
            << saved.error().message;
        EXPECT_EQ(readFile(config), "[S]\nk=2\n") << "left as it was";
    }
    EXPECT_EQ(entries().size(), 3u);
    EXPECT_EQ(readFile(history.folder() + "/entry-0"), one) << "the stray file is not overwritten";
}

TEST_F(SaveHistoryTest, ASaveThatCannotKeepTheVersionItReplacesReplacesNothing) {
    ASSERT_TRUE(store.write(config, "S", "k", "0"));
    writeFile(history.folder(), "a file where the folder belongs");
    const Status saved = store.write(config, "S", "k", "1");
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().message.find("not saved: cannot keep the version it replaces"),
              std::string::npos)
        << saved.error().message;
    EXPECT_EQ(readFile(config), "[S]\nk=0\n");
}

TEST_F(SaveHistoryTest, ReplaceBringsAVersionBackAndKeepsTheOneItReplaces) {
    writeFile(config, "; hand-written\r\n[S]\r\nk = 0\r\n");
    const std::string original = readFile(config);
    ASSERT_TRUE(store.write(config, "S", "k", "1"));
    const std::string first = textOf(entries().front());
    ASSERT_EQ(first, original);
    const std::string changed = readFile(config);
    ASSERT_TRUE(store.replace(config, first));
    EXPECT_EQ(readFile(config), original); // byte for byte
    EXPECT_EQ(store.read(config, "S", "k", 10), "0");
    const auto kept = entries();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(textOf(kept[0]), changed);
    EXPECT_EQ(kept[0].files.at(0).changes, "the whole file");
    // Bringing back what is there already changes nothing and keeps nothing.
    ASSERT_TRUE(store.replace(config, original));
    EXPECT_EQ(entries().size(), 2u);
    EXPECT_EQ(history.keptFile("config.ini"), config);
    EXPECT_EQ(history.keptFile("../elsewhere.ini"), "");
}

// What the next undo brings back, from the history as it lists it (newest first): each action
// adds its version, each undo takes away the version it brought back and any later one.
TEST(SaveHistoryUndo, RepeatedUndosGoFurtherBackAndANewActionIsUndoneFirst) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> undoes; // of entries 1, 2, ... in order; 0: an action
        std::vector<std::uint64_t> undoable;
    };
    // clang-format off
    const Case cases[] = {
        {"no versions", {}, {}},
        {"three actions", {0, 0, 0}, {3, 2, 1}},
        {"one undo", {0, 0, 0, 3}, {2, 1}},
        {"two undos", {0, 0, 0, 3, 2}, {1}},
        {"all undone", {0, 0, 0, 3, 2, 1}, {}},
        {"an action after an undo", {0, 0, 0, 3, 0}, {5, 2, 1}},
        {"then two undos", {0, 0, 0, 3, 0, 5, 2}, {1}},
        {"a restore counts as an action", {0, 0, 0, 0, 4}, {3, 2, 1}},
        // The oldest versions were pruned: what an undo names is gone already.
        {"pruned", {0, 0, 0, 1, 0}, {5}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SaveHistory::Entry> entries;
        for (std::size_t i = 0; i < c.undoes.size(); ++i)
            entries.insert(entries.begin(),
                           SaveHistory::Entry{.number = i + 1, .undoes = c.undoes[i]});
        if (std::string(c.name) == "pruned")
            entries.erase(entries.end() - 3, entries.end()); // 1 to 3 gone
        EXPECT_EQ(SaveHistory::undoable(entries), c.undoable);
    }
}

// An undo's version says which version it brought back; readers that know no undo read the rest.
TEST(SaveHistoryUndo, TheUndoneVersionIsKeptInTheHeader) {
    HistoryEntry entry{.number = 4, .time = 1, .action = "zantorctl undo", .undoes = 3};
    entry.files.push_back(KeptFile{"config.ini", "Config1: DPI1", 3, "abc"});
    const std::string text = formatHistoryEntry(entry);
    EXPECT_NE(text.find("\nundoes=3\n"), std::string::npos) << text;
    const auto read = parseHistoryEntry(text);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->undoes, 3u);
    EXPECT_EQ(read->files.at(0).text, "abc");
    entry.undoes = 0;
    EXPECT_EQ(formatHistoryEntry(entry).find("undoes="), std::string::npos);
    std::string bad = text;
    bad.replace(bad.find("undoes=3"), 8, "undoes=x");
    EXPECT_FALSE(parseHistoryEntry(bad));
}

} // namespace
} // namespace zantor::profile
