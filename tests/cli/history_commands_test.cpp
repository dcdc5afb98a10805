// zantorctl history and restore: the versions that saves replaced, and the way back.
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
    EXPECT_NE(versions[1]["changes"].get<std::string>().find("Config1:"), std::string::npos);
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

} // namespace
} // namespace zantor::cli
