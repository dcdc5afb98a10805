// zantorctl history, restore and undo: the versions that saves replaced, and the way back.
#include "cli_test_home.h"

namespace zantor::cli {
namespace {

using HistoryCommandTest = test::CliHome;

TEST_F(HistoryCommandTest, ListsWhatEachCommandReplacedAndRestoreUndoesIt) {
    ASSERT_EQ(run({"history"}), kExitOk) << err.str();
    EXPECT_EQ(out.str(), "No versions kept yet.\n");
    const std::string shipped = configFile();
    ASSERT_EQ(run({"set", "pointer-speed", "3"}), kExitOk) << err.str();
    ASSERT_EQ(run({"set", "pointer-speed", "3"}), kExitOk) << err.str(); // changes nothing
    const std::string afterSet = configFile();
    ASSERT_EQ(run({"set", "button", "back", "Volume Up"}), kExitOk) << err.str();

    ASSERT_EQ(run({"history", "--json"}), kExitOk) << err.str();
    auto versions = nlohmann::json::parse(out.str())["versions"];
    ASSERT_EQ(versions.size(), 2u) << out.str();
    EXPECT_EQ(versions[0]["number"], 2);
    EXPECT_EQ(versions[0]["file"], "skins/config/config.ini");
    EXPECT_EQ(versions[0]["replacedBy"],
              "zantorctl --home " + home.path() + " set button back \"Volume Up\"");
    EXPECT_EQ(versions[1]["changes"], "configuration 1: pointer-speed");
    EXPECT_EQ(versions[0]["changes"], "configuration 1: button back");
    ASSERT_EQ(run({"history"}), kExitOk);
    EXPECT_NE(out.str().find("2  "), std::string::npos);
    EXPECT_NE(out.str().find("  skins/config/config.ini  replaced by zantorctl --home "),
              std::string::npos)
        << out.str();

    ASSERT_EQ(run({"restore", "1"}), kExitOk) << err.str();
    EXPECT_EQ(configFile(), shipped);
    EXPECT_NE(out.str().find("the version it replaced is kept as 3"), std::string::npos)
        << out.str();
    // The restore is undone the same way.
    ASSERT_EQ(run({"restore", "2"}), kExitOk) << err.str();
    EXPECT_EQ(configFile(), afterSet);
    ASSERT_EQ(run({"restore", "2"}), kExitOk) << err.str();
    EXPECT_NE(out.str().find("nothing changed"), std::string::npos) << out.str();

    const std::string now = configFile();
    EXPECT_EQ(run({"restore", "99"}), kExitError);
    EXPECT_NE(err.str().find("no version 99 is kept"), std::string::npos) << err.str();
    EXPECT_EQ(run({"restore", "0"}), kExitUsage);
    EXPECT_EQ(run({"restore", "x"}), kExitUsage);
    EXPECT_EQ(configFile(), now);
}

// Undo steps back one action at a time, every file of an action at once, as an editor's does;
// after a new action the next undo takes that one back.
TEST_F(HistoryCommandTest, UndoStepsBackOneActionAtATime) {
    EXPECT_EQ(run({"undo"}), kExitError);
    EXPECT_EQ(err.str(), "zantorctl undo: nothing to undo: no versions are kept yet\n");
    const auto files = [this] {
        return std::pair(configFile(), zantor::test::readFile(home.file("Macro_EN.dat")));
    };
    const auto shipped = files();
    ASSERT_EQ(run({"set", "fire-interval", "40"}), kExitOk) << err.str();
    const auto afterFirst = files();
    ASSERT_EQ(run({"macro", "new", "Mine", "A:down", "A:up"}), kExitOk) << err.str();
    const auto afterSecond = files();
    ASSERT_EQ(run({"set", "pointer-speed", "3"}), kExitOk) << err.str();

    ASSERT_EQ(run({"undo"}), kExitOk) << err.str();
    EXPECT_EQ(files(), afterSecond);
    EXPECT_NE(out.str().find("Undid zantorctl --home " + home.path() + " set pointer-speed 3 of "),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("skins/config/config.ini is back as before it (version 3)"),
              std::string::npos)
        << out.str();
    ASSERT_EQ(run({"undo"}), kExitOk) << err.str();
    EXPECT_EQ(files(), afterFirst); // both files of the macro's action
    EXPECT_NE(out.str().find("Macro_EN.dat, skins/config/config.ini are back as before it "
                             "(version 2)"),
              std::string::npos)
        << out.str();
    ASSERT_EQ(run({"history"}), kExitOk);
    EXPECT_NE(out.str().find(" undo (brought back 2)"), std::string::npos) << out.str();

    // A new action, then undo: that action goes, then the one before the undone ones.
    ASSERT_EQ(run({"set", "scroll-lines", "7"}), kExitOk) << err.str();
    ASSERT_EQ(run({"undo"}), kExitOk) << err.str();
    EXPECT_EQ(files(), afterFirst);
    ASSERT_EQ(run({"undo"}), kExitOk) << err.str();
    EXPECT_EQ(files(), shipped);
    EXPECT_EQ(run({"undo"}), kExitError);
    EXPECT_NE(err.str().find("nothing to undo: every kept version is undone already"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(files(), shipped);
}

// The reset saves config.ini once per configuration; it keeps one version (the library, which a
// reset leaves as it is, none).
TEST_F(HistoryCommandTest, AResetIsUndoneByOneVersion) {
    ASSERT_EQ(run({"set", "--config", "3", "fire-interval", "40"}), kExitOk) << err.str();
    ASSERT_EQ(run({"macro", "new", "Mine", "A:down", "A:up"}), kExitOk) << err.str();
    const std::string config = configFile(),
                      library = zantor::test::readFile(home.file("Macro_EN.dat"));
    ASSERT_EQ(run({"--simulate", "reset"}), kExitOk) << err.str();
    ASSERT_NE(configFile(), config);

    ASSERT_EQ(run({"history", "--json"}), kExitOk);
    const auto versions = nlohmann::json::parse(out.str())["versions"];
    std::vector<int> reset;
    for (const auto& v : versions)
        if (v["replacedBy"].get<std::string>().ends_with(" reset"))
            reset.push_back(v["number"]);
    ASSERT_EQ(reset.size(), 1u) << versions.dump(1);
    EXPECT_EQ(versions[0]["file"], "skins/config/config.ini");
    for (const int n : reset)
        ASSERT_EQ(run({"restore", std::to_string(n)}), kExitOk) << err.str();
    EXPECT_EQ(configFile(), config);
    EXPECT_EQ(zantor::test::readFile(home.file("Macro_EN.dat")), library);
    ASSERT_EQ(run({"macros", "--json"}), kExitOk);
    EXPECT_EQ(nlohmann::json::parse(out.str()).back()["name"], "Mine");
}

TEST_F(HistoryCommandTest, RestoreWorksWhenConfigIniIsGoneAndRefusesAForeignFile) {
    ASSERT_EQ(run({"set", "pointer-speed", "4"}), kExitOk) << err.str();
    const std::string kept = zantor::test::readFile(home.file("history/entry-1"));
    std::filesystem::remove(home.file("skins/config/config.ini"));
    EXPECT_EQ(run({"show"}), kExitError);
    ASSERT_EQ(run({"restore", "1"}), kExitOk) << err.str();
    ASSERT_EQ(run({"show", "--json"}), kExitOk) << err.str();

    // An entry naming a file outside the kept ones never says where a restore writes.
    std::string foreign = kept;
    foreign.replace(foreign.find("file=skins/config/config.ini"),
                    std::string("file=skins/config/config.ini").size(), "file=../../etc/x.ini");
    foreign.replace(foreign.find("number=1"), 8, "number=7");
    zantor::test::writeFile(home.file("history/entry-7"), foreign);
    EXPECT_EQ(run({"restore", "7"}), kExitError);
    EXPECT_NE(err.str().find("not a file whose versions are kept"), std::string::npos) << err.str();
}

// An action that changed the library and config.ini is one version holding both; restoring it,
// with the mouse there, brings both back byte for byte as one new version: the push that sends
// the configuration saves nothing over them.
TEST_F(HistoryCommandTest, ARestoreIsOneVersionAndLeavesTheFilesAsKept) {
    ASSERT_EQ(run({"set", "fire-interval", "40"}), kExitOk) << err.str();
    const std::string config = configFile();
    const std::string library = zantor::test::readFile(home.file("Macro_EN.dat"));
    ASSERT_EQ(run({"macro", "new", "Mine", "A:down", "A:up"}), kExitOk) << err.str();
    ASSERT_EQ(run({"history", "--json"}), kExitOk);
    auto versions = nlohmann::json::parse(out.str())["versions"];
    ASSERT_EQ(versions.size(), 2u) << out.str();
    EXPECT_EQ(versions[0]["file"], "Macro_EN.dat, skins/config/config.ini");
    ASSERT_EQ(versions[0]["files"].size(), 2u);

    ASSERT_EQ(run({"--simulate", "restore", "2"}), kExitOk) << err.str();
    EXPECT_NE(out.str().find("Restored Macro_EN.dat, skins/config/config.ini as they were before "
                             "zantorctl --home " +
                             home.path() + " macro new Mine"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("configuration 1 applied to the mouse"), std::string::npos);
    EXPECT_EQ(configFile(), config);
    EXPECT_EQ(zantor::test::readFile(home.file("Macro_EN.dat")), library);
    ASSERT_EQ(run({"history", "--json"}), kExitOk);
    versions = nlohmann::json::parse(out.str())["versions"];
    ASSERT_EQ(versions.size(), 3u) << out.str();
    EXPECT_EQ(versions[0]["file"], "Macro_EN.dat, skins/config/config.ini");
}

// A version as the history writes it, holding `text` for `file`.
std::string keptVersion(int number, const std::string& file, const std::string& text) {
    return "zantor history 1\nnumber=" + std::to_string(number) +
           "\ntime=1700000000\nfile=" + file +
           "\naction=zantorctl set x\nchanges=S: k\nbytes=" + std::to_string(text.size()) + "\n\n" +
           text;
}

// A version cut short (a power cut before the disk had it) or not ours is listed as damaged, in
// both outputs, and a restore of it says why and changes nothing.
TEST_F(HistoryCommandTest, ADamagedVersionIsListedAsDamagedAndNotRestored) {
    const auto shippedBytes = configFile().size();
    ASSERT_EQ(run({"set", "pointer-speed", "4"}), kExitOk) << err.str();
    const std::string whole = zantor::test::readFile(home.file("history/entry-1"));
    zantor::test::writeFile(home.file("history/entry-1"), whole.substr(0, whole.size() / 2));
    zantor::test::writeFile(home.file("history/entry-2"), "not one of ours");

    ASSERT_EQ(run({"history"}), kExitOk) << err.str();
    EXPECT_NE(out.str().find("2  DAMAGED, cannot be restored: not a kept version\n"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("skins/config/config.ini  replaced by zantorctl --home"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("DAMAGED, cannot be restored: cut short: "), std::string::npos)
        << out.str();
    ASSERT_EQ(run({"history", "--json"}), kExitOk) << err.str();
    const auto versions = nlohmann::json::parse(out.str())["versions"];
    ASSERT_EQ(versions.size(), 2u) << out.str();
    EXPECT_EQ(versions[0]["number"], 2);
    EXPECT_EQ(versions[0]["damaged"], "not a kept version");
    EXPECT_TRUE(versions[0]["file"].is_null());
    EXPECT_EQ(versions[1]["file"], "skins/config/config.ini");
    EXPECT_TRUE(versions[1]["damaged"].get<std::string>().starts_with("cut short: "));
    EXPECT_EQ(versions[1]["bytes"], shippedBytes) << "as the header says";

    const std::string now = configFile();
    for (const char* number : {"1", "2"}) {
        EXPECT_EQ(run({"restore", number}), kExitError) << number;
        EXPECT_NE(err.str().find("is damaged and cannot be brought back"), std::string::npos)
            << err.str();
    }
    EXPECT_EQ(configFile(), now);
}

// A version whose text would load as an empty library or as configurations of zeros is refused
// as import refuses such a file: exit 1, the file as it was, nothing kept.
TEST_F(HistoryCommandTest, RestoreRefusesATextThatWouldEmptyALibraryOrAConfiguration) {
    const std::string config = configFile();
    const std::string library = zantor::test::readFile(home.file("Macro_EN.dat"));
    std::string noConfig4 = config, outOfRange = config;
    noConfig4.replace(noConfig4.find("[Config4]"), 9, "[Other4]");
    const auto usb = outOfRange.find("USB_SPEED=", outOfRange.find("[Config2]"));
    outOfRange.replace(usb, outOfRange.find('\n', usb) - usb, "USB_SPEED=9");
    struct Case {
        std::string file, text, why;
    } cases[] = {
        {"Macro_EN.dat", "[Foo]\na=1\n", "this version of Macro_EN.dat is not a macro file"},
        {"Macro_EN.dat", "", "is not a macro file"},
        {"skins/config/config.ini", "[Foo]\na=1\n",
         "this version of config.ini holds no configuration 1"},
        {"skins/config/config.ini", noConfig4, "holds no configuration 4 (no [Config4] section)"},
        {"skins/config/config.ini", outOfRange, "configuration 2: USB_SPEED=9 is outside 0 to 3"},
    };
    int number = 1;
    for (const auto& c : cases) {
        zantor::test::writeFile(home.file("history/entry-" + std::to_string(number)),
                                keptVersion(number, c.file, c.text));
        EXPECT_EQ(run({"restore", std::to_string(number)}), kExitError) << c.why;
        EXPECT_NE(err.str().find(c.why), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.file + " is unchanged"), std::string::npos) << err.str();
        ++number;
    }
    EXPECT_EQ(configFile(), config);
    EXPECT_EQ(zantor::test::readFile(home.file("Macro_EN.dat")), library);
    ASSERT_EQ(run({"history", "--json"}), kExitOk);
    EXPECT_EQ(nlohmann::json::parse(out.str())["versions"].size(), std::size(cases))
        << "no version kept by a refused restore";

    // An empty library is a library: a version of one comes back.
    zantor::test::writeFile(home.file("history/entry-9"),
                            keptVersion(9, "Macro_EN.dat", "[Macros]\nmacroNum=0\n"));
    ASSERT_EQ(run({"restore", "9"}), kExitOk) << err.str();
    EXPECT_EQ(zantor::test::readFile(home.file("Macro_EN.dat")), "[Macros]\nmacroNum=0\n");
}

// A save killed before its rename leaves its temporary file; the next start of either program
// removes it, not only the next save of that file.
TEST_F(HistoryCommandTest, TheNextStartRemovesWhatAKilledSaveLeft) {
    const std::string leftovers[] = {home.file(".autoprofile.ini.tmp-a1B2c3"),
                                     home.file("skins/config/.config.ini.tmp-d4E5f6"),
                                     home.file("history/.entry.tmp-g7H8i9")};
    std::filesystem::create_directories(home.file("history"));
    zantor::test::writeFile(home.file(".zantor.lock"), ""); // a home saved in before
    for (const auto& file : leftovers)
        zantor::test::writeFile(file, "[S]\nk=half");
    ASSERT_EQ(run({"history"}), kExitOk) << err.str();
    for (const auto& file : leftovers)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

} // namespace
} // namespace zantor::cli

namespace zantor::cli {
namespace {

// config.ini brought back reaches the mouse as set's changes do; without the mouse the user is
// told to apply later. The push's own saves keep no second version.
TEST_F(HistoryCommandTest, RestoringTheConfigurationSendsItToTheMouse) {
    const std::string shipped = configFile();
    ASSERT_EQ(run({"set", "button", "back", "Volume Up"}), kExitOk) << err.str();
    ASSERT_EQ(run({"set", "button", "forward", "Mute"}), kExitOk) << err.str();

    ASSERT_EQ(run({"restore", "2"}), kExitOk) << err.str();
    EXPECT_NE(out.str().find("the mouse was not updated (run zantorctl apply later)"),
              std::string::npos)
        << out.str();
    EXPECT_NE(err.str().find("no ZANTOR mouse found"), std::string::npos) << err.str();

    ASSERT_EQ(run({"--simulate", "--trace", "restore", "1"}), kExitOk) << err.str();
    EXPECT_EQ(configFile(), shipped);
    EXPECT_NE(out.str().find("configuration 1 applied to the mouse"), std::string::npos)
        << out.str();
    // The shipped buttons, each the mouse's own function again.
    for (const char* report : {"> 07 10 01 01", "> 07 10 02 02", "> 07 10 03 03", "> 07 10 05 05",
                               "> 07 10 04 04", "> 07 10 06 06"})
        EXPECT_NE(err.str().find(report), std::string::npos) << report << "\n" << err.str();
    ASSERT_EQ(run({"history", "--json"}), kExitOk);
    EXPECT_EQ(nlohmann::json::parse(out.str())["versions"].size(), 4u) << out.str();
}

} // namespace
} // namespace zantor::cli
