/*
 * Tests the auto-profile rule file, the matching of rules against focused and running programs and
 * game libraries, and the switch that decides when to change configuration. The file tests save
 * and load through saveAutoProfiles and loadAutoProfiles in a temporary folder, checking both the
 * loaded values and the raw text of the file and the problems it reports. The match tests run
 * decidingRule, ProgramRuleIndex and gameNamedBy over fixed rules and a hand-built GameLibrary.
 * The switch tests feed AutoProfileSwitch::update a sequence of rule, current configuration and
 * default, checking each returned switch.
 */
#include "session/auto_profile_rules.h"
#include "session/auto_profile_switch.h"
#include "session/program_rule_index.h"

#include "platform/games/game_source.h"
#include "platform/profile/profile_store.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zantor {
namespace {

using test::readFile;
using test::writeFile;

class AutoProfileFileTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string file = dir.file("autoprofile.ini");
    profile::ProfileStore profiles;
};

// addRule compares names ignoring case: "QUAKE" replaces the first rule in place, so the loaded
// list holds the first spelling "quake" with the newer number 4, still ahead of "Steam".
TEST_F(AutoProfileFileTest, SavedRulesComeBackInOrderAndAddReplacesBySameNameInAnyCase) {
    AutoProfiles saved;
    saved.addRule("quake", 3);
    saved.addRule("Steam", 2);
    saved.addRule("QUAKE", 4); // same program: keeps its place, takes the new number
    saved.defaultConfig = 5;
    saved.notifications = false;
    ASSERT_TRUE(saveAutoProfiles(profiles, file, saved));

    const AutoProfiles loaded = loadAutoProfiles(profiles, file);
    const std::vector<AutoProfileRule> expected{{"quake", 4}, {"Steam", 2}};
    EXPECT_EQ(loaded.rules, expected);
    EXPECT_EQ(loaded.defaultConfig, 5);
    EXPECT_FALSE(loaded.notifications);

    // Removing leaves stale numbered keys behind the count; they must not come back.
    AutoProfiles fewer = loaded;
    // removeRule ignores case too: "steam" removes "Steam", and the second call returns false
    // because no such rule is left.
    EXPECT_TRUE(fewer.removeRule("steam"));
    EXPECT_FALSE(fewer.removeRule("steam"));
    fewer.defaultConfig = 0;
    ASSERT_TRUE(saveAutoProfiles(profiles, file, fewer));
    const AutoProfiles again = loadAutoProfiles(profiles, file);
    EXPECT_EQ(again.rules, (std::vector<AutoProfileRule>{{"quake", 4}}));
    EXPECT_EQ(again.defaultConfig, 0);
    // The raw text is read because a loader that stops at Count would hide a leftover Program2 or
    // Config2; only the file itself shows them gone.
    EXPECT_EQ(readFile(file).find("Program2"), std::string::npos) << "no stale key stays";
    EXPECT_EQ(readFile(file).find("Config2"), std::string::npos);
}

// More rules than the file may hold, or a name the file would cut, never reach the file.
TEST_F(AutoProfileFileTest, RuleLimitsAreCheckedBeforeSaving) {
    AutoProfiles full;
    // Fills exactly kMaxAutoRules rules, the most a save accepts; 1 + i % 5 keeps each number
    // within 1 to 5 (i = 7 gives 3).
    for (int i = 0; i < kMaxAutoRules; ++i)
        full.addRule("p" + std::to_string(i), 1 + i % 5);
    ASSERT_TRUE(saveAutoProfiles(profiles, file, full));
    const std::string saved = readFile(file);
    full.addRule("one more", 2);
    // One rule past the limit is refused as a whole, and the message names the limit of 1000.
    const Status refused = saveAutoProfiles(profiles, file, full);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("at most 1000 rules"), std::string::npos);
    // The refused save must leave the file byte for byte as the last good save wrote it.
    EXPECT_EQ(readFile(file), saved);
    EXPECT_EQ(loadAutoProfiles(profiles, file).rules.size(), std::size_t(kMaxAutoRules));

    // The name limit is inclusive: exactly kMaxProgramNameBytes bytes is valid, one byte more is
    // not.
    EXPECT_TRUE(isValidProgramName(std::string(kMaxProgramNameBytes, 'a')));
    EXPECT_FALSE(isValidProgramName(std::string(kMaxProgramNameBytes + 1, 'a')));
}

TEST_F(AutoProfileFileTest, AMissingFileHasNoRulesAndNotificationsOn) {
    std::vector<std::string> problems;
    // A file that does not exist is no problem: nothing is reported, and the result holds no
    // rules, default 0 and notifications on.
    const AutoProfiles loaded = loadAutoProfiles(profiles, dir.file("none.ini"), &problems);
    EXPECT_TRUE(loaded.rules.empty());
    EXPECT_EQ(loaded.defaultConfig, 0);
    EXPECT_TRUE(loaded.notifications);
    EXPECT_TRUE(problems.empty());
}

TEST_F(AutoProfileFileTest, AFileThatCannotBeReadIsNamedNotTakenForNoRules) {
    // A folder where the file should be: there, but not readable as one.
    std::filesystem::create_directory(file);
    std::vector<std::string> problems;
    // The path exists but cannot be read as a file, so the result is the same empty rule list as
    // for a missing file, yet one problem is reported naming the path.
    const AutoProfiles loaded = loadAutoProfiles(profiles, file, &problems);
    EXPECT_TRUE(loaded.rules.empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("cannot read " + file), std::string::npos) << problems[0];
}

// Each case writes raw ini text and loads it, then compares the rules kept and the default. A case
// then requires either exactly one problem holding its fragment and the file's path, or no problem
// at all. Per the cases, a number of 6 drops only its own rule, a huge count reads the first 1000,
// and "PREVIOUS" in any case is taken as default 0.
TEST_F(AutoProfileFileTest, DamagedEntriesAreLeftOutAndSaidWhy) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<AutoProfileRule> rules;
        int defaultConfig;
        const char* problem; // part of the one message expected; null: none
    };
    // clang-format off
    const Case cases[] = {
        {"number out of range", "[Rules]\nCount=2\nProgram1=a\nConfig1=6\nProgram2=b\nConfig2=1\n",
         {{"b", 1}}, 0, "names configuration 6"},
        {"no program", "[Rules]\nCount=1\nConfig1=2\n", {}, 0, "names no program"},
        {"count beyond the keys", "[Rules]\nCount=2\nProgram1=a\nConfig1=2\n",
         {{"a", 2}}, 0, "rule 2 names no program"},
        {"huge count", "[Rules]\nCount=99999999\nProgram1=a\nConfig1=2\n", {{"a", 2}}, 0,
         "rule count 99999999 is more than 1000; the first 1000 are read"},
        {"negative count", "[Rules]\nCount=-1\n", {}, 0, "rule count"},
        {"bad default", "[Options]\nDefault=9\n", {}, 0, "default '9'"},
        {"default in any case", "[Options]\nDefault=PREVIOUS\n", {}, 0, nullptr},
        {"numbered default", "[Options]\nDefault=2\n", {}, 2, nullptr},
        {"notifications neither 0 nor 1", "[Options]\nNotifications=banana\n", {}, 0,
         "notifications 'banana' is not 0 or 1; they stay on"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file is overwritten for each case, so no entry carries over from the case
        // before.
        writeFile(file, c.text);
        std::vector<std::string> problems;
        const AutoProfiles loaded = loadAutoProfiles(profiles, file, &problems);
        EXPECT_EQ(loaded.rules, c.rules);
        EXPECT_EQ(loaded.defaultConfig, c.defaultConfig);
        if (c.problem) {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
            EXPECT_NE(problems[0].find(file), std::string::npos);
        } else {
            EXPECT_TRUE(problems.empty());
        }
    }
}

// The focused program's names are tried before any running program, so "doom" focused picks rule 2
// even though running "steam" matches the earlier rule 0. Among running programs the rule listed
// first wins. A name matches only as a whole, ignoring case, and empty names match nothing.
TEST(AutoProfileMatch, FocusedBeatsRunningAndTheFirstListedRunningRuleWins) {
    const std::vector<AutoProfileRule> rules{{"steam", 2}, {"Quake", 3}, {"doom", 4}};
    struct Case {
        const char* name;
        ProgramNames focused;
        std::vector<ProgramNames> running;
        std::optional<std::size_t> expected;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing matches", {"xterm", "XTerm"}, {{"bash", "bash"}}, std::nullopt},
        {"running, any case", {}, {{"QUAKE", ""}}, 1},
        {"first listed of two running", {}, {{"doom", "doom"}, {"steam", "steam"}}, 0},
        {"focused beats an earlier running", {"doom", "Doom"}, {{"steam", "steam"}}, 2},
        {"window class matches", {"main", "quake"}, {}, 1},
        {"executable name matches", {}, {{"wine-preload", "Quake"}}, 1},
        {"empty names match no rule", {"", ""}, {{"", ""}}, std::nullopt},
        {"a part of a name is no match", {}, {{"quake2", "steamwebhelper"}}, std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // decidingRule gives the index of the deciding rule in rules, or nullopt when none
        // matches.
        EXPECT_EQ(decidingRule(rules, c.focused, c.running), c.expected);
    }
}

TEST(AutoProfileMatch, GamesByLibraryNameOrKeyAndProtonWindowClasses) {
    GameLibrary library;
    library.games = {{"steam", "620", "Portal 2", {}, {}, {}},
                     {"steam", "1086940", "Baldur's Gate 3", {}, {}, {}},
                     {"lutris", "hollow-knight", "Hollow Knight", {}, {}, {}}};
    const std::vector<AutoProfileRule> rules = {{"steam:1091500", 1},     {"portal 2", 2},
                                                {"Steam:1086940", 3},     {"Baldur's Gate 3", 4},
                                                {"steam_app_1245620", 5}, {"HOLLOW KNIGHT", 1},
                                                {"lutris:celeste", 2}};
    // The index is built once from the rules and the library. A key "source:id", the Proton class
    // "steam_app_<id>" and the library name of that game all stand for the same game:
    // "STEAM_APP_620" finds rule 1, "portal 2", through the library entry 620 named "Portal 2".
    const ProgramRuleIndex index(rules, library);
    const struct {
        ProgramNames names;
        std::optional<std::size_t> rule;
    } cases[] = {
        {{"steam:1091500"}, 0},
        {{"steam_app_1091500"}, 0}, // Proton's window class
        {{"STEAM_APP_620"}, 1},
        {{"Portal 2"}, 1}, // a program of the game's name
        {{"steam:1086940"}, 2},
        {{"steam_app_1245620"}, 4}, // a rule typed as the window class
        {{"steam:1245620"}, 4},     // …matches the game's processes too
        {{"lutris:hollow-knight"}, 5},
        {{"lutris:celeste"}, 6},
        {{"steam_app_62"}, std::nullopt},
        {{"steam_app_620x"}, std::nullopt},
        {{"steam:"}, std::nullopt},
        {{"steam_app_"}, std::nullopt},
        {{"1091500"}, std::nullopt},
    };
    // firstMatch returns the lowest-numbered rule hit. So "steam:1086940" gives rule 2, not rule 3
    // "Baldur's Gate 3", which names the same game. Ids must match whole ("steam_app_62",
    // "steam_app_620x"), and a bare id without its source matches nothing.
    for (const auto& c : cases)
        EXPECT_EQ(index.firstMatch(c.names), c.rule) << c.names.front();

    RunningProcess game;
    game.name = game.executable = "bg3";
    game.gameKeys = {"steam:1086940"};
    // The process names "bg3" match no rule, so the rule is found through the key in gameKeys.
    EXPECT_EQ(index.ruleOf(game), 2u);
    game.gameKeys = {"steam:1245620"};
    // A rule typed as the window class "steam_app_1245620" is reached from the process key
    // "steam:1245620".
    EXPECT_EQ(index.ruleOf(game), 4u) << "by the id Steam put in its environment";
}

// The name a rule gives a game: its launcher's name and the game's id, whether it is installed
// or only named by key.
TEST(AutoProfileMatch, RulesSayWhichGameTheyName) {
    // gameNamedBy resolves a rule's program to a game by library name in any case, by a
    // "source:id" key with the source in any case, or by a Steam window class. A Steam id need not
    // be in the library, but "steam:4x" and an unknown source name no game.
    GameLibrary library;
    library.games = {{"steam", "1086940", "Baldur's Gate 3", {}, {}, {}},
                     {"epic", "Fortnite", "Fortnite", {}, {}, {}}};
    const struct {
        const char* program;
        std::optional<std::string> named; // "<source> <id>"
    } cases[] = {
        {"Baldur's gate 3", "Steam 1086940"},
        {"steam:42", "Steam 42"},
        {"steam_app_42", "Steam 42"},
        {"EPIC:fortnite", "Heroic (Epic) Fortnite"},
        {"bg3", std::nullopt},
        {"steam:4x", std::nullopt},
        {"nosuch:1", std::nullopt},
    };
    for (const auto& c : cases) {
        // Source and id are joined into one optional string, so a missing game and a wrong game
        // fail the same comparison.
        const auto game = gameNamedBy(c.program, library);
        EXPECT_EQ(game ? std::optional(game->source + " " + game->id) : std::nullopt, c.named)
            << c.program;
    }
}

// update takes the deciding rule or null, the current configuration and the default, where 0 means
// the configuration before the first rule. Trace: quake while 1 is current switches to 3 and
// remembers 1, and quake again at 3 returns nothing. Steam then switches to 2, and with no rule at
// 2 the switch goes back to the remembered 1, not to 3.
TEST(AutoProfileSwitchTest, SwitchesToRulesAndBackToTheConfigurationBeforeTheFirst) {
    const AutoProfileRule quake{"quake", 3}, steam{"steam", 2};
    AutoProfileSwitch s;
    using Switch = AutoProfileSwitch::Switch;
    EXPECT_EQ(s.update(nullptr, 1, 0), std::nullopt);
    EXPECT_EQ(s.update(&quake, 1, 0), (Switch{3, "quake"}));
    EXPECT_EQ(s.update(&quake, 3, 0), std::nullopt);
    EXPECT_EQ(s.update(&steam, 3, 0), (Switch{2, "steam"}));
    EXPECT_EQ(s.update(nullptr, 2, 0), (Switch{1, ""})); // 1 was current before the first
    EXPECT_FALSE(s.active());
    EXPECT_EQ(s.update(nullptr, 1, 0), std::nullopt);
}

TEST(AutoProfileSwitchTest, ADefaultWinsOverThePreviousAndAHandChoiceStays) {
    const AutoProfileRule quake{"quake", 3};
    AutoProfileSwitch s;
    ASSERT_TRUE(s.update(&quake, 2, 5));
    // The user chose 4 by hand while quake runs: the same rule does not take it back.
    EXPECT_EQ(s.update(&quake, 4, 5), std::nullopt);
    // A nonzero default wins over the remembered configuration, and also over the hand-chosen 4.
    EXPECT_EQ(s.update(nullptr, 4, 5), (AutoProfileSwitch::Switch{5, ""}));
}

TEST(AutoProfileSwitchTest, ARuleForTheCurrentConfigurationStillSwitchesBackToTheDefault) {
    const AutoProfileRule quake{"quake", 2};
    AutoProfileSwitch s;
    // A rule naming the configuration already current returns no switch, yet the switch becomes
    // active, so the rule's end still switches to the default 4.
    EXPECT_EQ(s.update(&quake, 2, 4), std::nullopt);
    EXPECT_TRUE(s.active());
    EXPECT_EQ(s.update(nullptr, 2, 4), (AutoProfileSwitch::Switch{4, ""}));
    // A previous configuration outside 1…5 (a damaged CurConfig) comes back as 1.
    AutoProfileSwitch t;
    // The previous configuration 0 lies outside 1 to 5, so it is remembered as 1.
    ASSERT_TRUE(t.update(&quake, 0, 0));
    EXPECT_EQ(t.update(nullptr, 2, 0), (AutoProfileSwitch::Switch{1, ""}));
}

} // namespace
} // namespace zantor
