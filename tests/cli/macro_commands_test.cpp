// zantorctl macro ...: the macro editor's commands on the library of the interface language.
#include "cli_test_home.h"

#include <sys/stat.h>

#include <fstream>

namespace zantor::cli {
namespace {

using MacroCommandTest = test::CliHome;

// Adds a seventh macro to the six the library holds, so the JSON's zero-based entry 6 is the new
// one. The trace shows key names match in any case (LCONTROL and lcontrol give the same code), an
// event without a pause gets 30 ms, and an explicit 0 stays 0.
TEST_F(MacroCommandTest, NewMacroWithItsEventsAndPauses) {
    ASSERT_EQ(run({"macro", "new", "Crouch", "LCONTROL:down:400", "lcontrol:up", ";::down:20",
                   "L-KEY:up:0"}),
              kExitOk)
        << err.str();
    EXPECT_NE(out.str().find("macro 7 \"Crouch\" added with 4 events"), std::string::npos)
        << out.str();
    ASSERT_EQ(run({"macros", "--json"}), kExitOk);
    const auto crouch = nlohmann::json::parse(out.str())[6];
    EXPECT_EQ(crouch["name"], "Crouch");
    EXPECT_EQ(crouch["mode"], 0);
    // Action 1 is a down and 2 an up, in the order the arguments gave them.
    EXPECT_EQ(crouch["events"], (nlohmann::json{{{"code", 0xE0}, {"action", 1}, {"delay", 400}},
                                                {{"code", 0xE0}, {"action", 2}, {"delay", 30}},
                                                {{"code", 0x33}, {"action", 1}, {"delay", 20}},
                                                {{"code", 0xF0}, {"action", 2}, {"delay", 0}}}));
    // The current configuration's macro copy is saved with the library, as the editor saves.
    EXPECT_EQ(shown(1)["userMacros"][6]["name"], "Crouch");
    // A long name is cut to what the record holds, as the editor cuts it.
    ASSERT_EQ(run({"macro", "new", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}), kExitOk);
    // The 26 letters come back as their first 19, the most a name keeps.
    EXPECT_NE(out.str().find("\"ABCDEFGHIJKLMNOPQRS\" added with 0 events"), std::string::npos);
}

// Every case must fail before anything is written; the library is compared byte for byte after the
// loop.
TEST_F(MacroCommandTest, TheEditorsLimitsAndMessages) {
    Arguments tooLong{"macro", "new", "Long"};
    // The name plus 255 events makes one more than the 254 a macro takes.
    tooLong.insert(tooLong.end(), 255, "A:down");
    struct Case {
        Arguments args;
        int status;
        const char* message;
    } cases[] = {
        {{"macro", "new", ""}, kExitUsage, "Please enter a name"},
        {{"macro", "new", "   "}, kExitUsage, "Please enter a name"},
        {{"macro", "new", "Rapid fire"}, kExitUsage, "Repeat name (a macro has this name)"},
        {tooLong, kExitUsage, "Overflow!!! (at most 254 events)"},
        {{"macro", "new", "X", "A:press"}, kExitUsage, "'A:press' is not KEY:down|up[:PAUSE_MS]"},
        {{"macro", "new", "X", "SHIFT:down"}, kExitUsage, "'SHIFT:down' is not"},
        {{"macro", "new", "X", "A:down:65536"}, kExitUsage, "PAUSE_MS 0 to 65535"},
        {{"macro", "new", "X", "A"}, kExitUsage, "'A' is not"},
        {{"macro", "delete", "Nobody"}, kExitUsage, "no macro 'Nobody'"},
        {{"macro", "delete", "7"}, kExitUsage, "macros: 1 \"Double click\" 2 \"Rapid fire\""},
        {{"macro", "rename", "1", "Rapid fire"}, kExitUsage, "Repeat name (macro 2 has this"},
        {{"macro", "rename", "1", ""}, kExitUsage, "Please enter a name"},
        {{"macro", "mode", "1", "0"}, kExitUsage, "valid: once, held, or a repeat count"},
        {{"macro", "mode", "1", "65536"}, kExitUsage, "valid: once, held"},
        {{"macro", "import", "/nonexistent.dat"}, kExitError, "cannot read the macro file"},
        {{"macro"}, kExitUsage, "subcommand is required"},
    };
    // Read once, before the loop, so each failing case is checked against the untouched library.
    const std::string library = zantor::test::readFile(home.file("Macro_EN.dat"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    EXPECT_EQ(zantor::test::readFile(home.file("Macro_EN.dat")), library) << "nothing saved";

    // Six more macros take the library from 6 to its limit of 12. The thirteenth is refused with
    // kExitError, not kExitUsage: its arguments are valid and only the full library stops it.
    for (int i = 7; i <= 12; ++i)
        ASSERT_EQ(run({"macro", "new", "M" + std::to_string(i)}), kExitOk) << err.str();
    EXPECT_EQ(run({"macro", "new", "M13"}), kExitError);
    EXPECT_NE(err.str().find("The number is exceeded (the library holds 12 macros)"),
              std::string::npos);
}

// With VER_SEL=0 the library in use is Macro_CN.dat, so a second macro of the same name is refused
// with the repeat-name message in that interface's language.
TEST_F(MacroCommandTest, MessagesInTheKoreanInterface) {
    zantor::test::writeFile(home.file("skins/config/config.ini"),
                            "[Init]\nCurConfig=1\nVER_SEL=0\n");
    ASSERT_EQ(run({"macro", "new", "Hop"}), kExitOk) << err.str();
    EXPECT_NE(out.str().find("Macro_CN.dat"), std::string::npos);
    EXPECT_EQ(run({"macro", "new", "Hop"}), kExitUsage);
    EXPECT_NE(err.str().find("동명"), std::string::npos) << err.str();
}

// Macros are found by their current name or their number. Deleting macro 1 moves each later one
// down: five remain, the old 2 is now at index 0 with mode 0 (once), the old 3 at index 1 with
// mode 2 (held), and the renamed Snap at index 3 with mode 1 and a repeat count of 12.
TEST_F(MacroCommandTest, DeleteRenameAndModeByNameOrNumber) {
    ASSERT_EQ(run({"macro", "rename", "Screenshot", "Snap"}), kExitOk) << err.str();
    ASSERT_EQ(run({"macro", "mode", "Snap", "12"}), kExitOk) << err.str();
    ASSERT_EQ(run({"macro", "mode", "2", "once"}), kExitOk) << err.str(); // was while held
    ASSERT_EQ(run({"macro", "mode", "3", "held"}), kExitOk) << err.str(); // was repeat 3
    ASSERT_EQ(run({"macro", "delete", "1"}), kExitOk) << err.str();
    ASSERT_EQ(run({"macros", "--json"}), kExitOk);
    const auto macros = nlohmann::json::parse(out.str());
    ASSERT_EQ(macros.size(), 5u);
    EXPECT_EQ(macros[0]["name"], "Rapid fire");
    EXPECT_EQ(macros[0]["mode"], 0);
    EXPECT_EQ(macros[1]["mode"], 2);
    EXPECT_EQ(macros[3]["name"], "Snap");
    EXPECT_EQ(macros[3]["mode"], 1);
    EXPECT_EQ(macros[3]["repeatCount"], 12);
}

// The import replaces the whole library, so after the deletion the listing matches the one taken
// before it exactly.
TEST_F(MacroCommandTest, ExportThenImportRestoresTheLibrary) {
    const std::string file = home.file("mine.dat");
    ASSERT_EQ(run({"macro", "export", file}), kExitOk) << err.str();
    ASSERT_EQ(run({"macros", "--json"}), kExitOk);
    const std::string before = out.str();
    ASSERT_EQ(run({"macro", "delete", "Rapid fire"}), kExitOk);
    ASSERT_EQ(run({"macro", "import", file}), kExitOk) << err.str();
    // The exported file held all 6 macros, the deleted one included.
    EXPECT_NE(out.str().find("6 macros of"), std::string::npos);
    ASSERT_EQ(run({"macros", "--json"}), kExitOk);
    EXPECT_EQ(out.str(), before);
}

// `macro new` saves the library, then config.ini; a kill between the two leaves the new macro
// in the library only. What `show` lists must still be what `macros` lists.
TEST_F(MacroCommandTest, AKillBetweenTheTwoSavesOfNewLeavesShowAndMacrosAgreeing) {
    // config.ini as it was before the new macro, written back to stand for a save that never ran.
    const std::string config = configFile();
    ASSERT_EQ(run({"macro", "new", "Mine", "A:down"}), kExitOk) << err.str();
    zantor::test::writeFile(home.file("skins/config/config.ini"), config); // its save never ran
    ASSERT_EQ(run({"macros", "--json"}), kExitOk);
    const auto macros = nlohmann::json::parse(out.str());
    // show builds userMacros from the library, not from the copy in config.ini, so names and order
    // must match macros one for one, ending with Mine.
    const auto shownMacros = shown(1)["userMacros"];
    ASSERT_EQ(shownMacros.size(), macros.size());
    for (std::size_t i = 0; i < macros.size(); ++i)
        EXPECT_EQ(shownMacros[i]["name"], macros[i]["name"]);
    EXPECT_EQ(shownMacros.back()["name"], "Mine");
}

// Each unreadable source must fail with kExitError and leave both the library and config.ini as
// they were.
TEST_F(MacroCommandTest, AnImportThatCannotBeReadLeavesTheLibraryAsItIs) {
    const std::string folder = home.file("folder.dat"), fifo = home.file("fifo.dat");
    std::filesystem::create_directory(folder);
    // A FIFO with no writer: opening it for reading would wait forever, so the import must turn it
    // down without blocking.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    zantor::test::writeFile(home.file("empty.dat"), "");
    zantor::test::writeFile(home.file("noise.dat"),
                            std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11));
    zantor::test::writeFile(home.file("other.ini"), "[Config7]\nK0=1\n");
    {
        // seekp past the end and one more byte make a sparse file just over 17 MiB, above the 16
        // MB limit, without writing all of it.
        std::ofstream huge(home.file("huge.dat"));
        huge << "[Macros]\nmacroNum=1\n";
        huge.seekp(17 * 1024 * 1024);
        huge << '\n';
    }
    struct Case {
        std::string file;
        const char* message;
    } cases[] = {
        {folder, folder.c_str()},
        {fifo, fifo.c_str()},
        {"/dev/zero", "/dev/zero"},
        {home.file("empty.dat"), "is not a macro file: it has no [Macros] macroNum count"},
        {home.file("noise.dat"), "is not a macro file"},
        {home.file("other.ini"), "is not a macro file"},
        {home.file("huge.dat"), "larger than 16 MB"},
        {home.file("missing.dat"), "no such file"},
    };
    const std::string library = zantor::test::readFile(home.file("Macro_EN.dat"));
    const std::string config = configFile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(run({"macro", "import", c.file}), kExitError);
        EXPECT_NE(err.str().find("nothing imported"), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(zantor::test::readFile(home.file("Macro_EN.dat")), library);
        EXPECT_EQ(configFile(), config);
    }
}

} // namespace
} // namespace zantor::cli
