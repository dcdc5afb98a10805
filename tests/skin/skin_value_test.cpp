/*
 * Checks how a skin value is split into six comma-ended fields, how one field is read as a number,
 * and how a value read from a profile file is cut to 259 characters before it is split. Each table
 * test runs every case under SCOPED_TRACE, so a failure names its case.
 */
#include "skin/skin_value.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace zantor::skin {
namespace {

TEST(splitSkinValue, SplitsAtCommasAndIgnoresTextAfterTheLastComma) {
    struct Case {
        const char* name;
        std::string value;
        // Six fields in every case here. A field whose closing comma is missing reads empty.
        SkinFields expected;
    } cases[] = {
        {"button with caption", "3,10,20,30,40,Left,", {"3", "10", "20", "30", "40", "Left"}},
        {"button without caption", "3,10,20,30,40,", {"3", "10", "20", "30", "40", ""}},
        {"no comma is field 0 whole", "Fire rapid", {"Fire rapid", "", "", "", "", ""}},
        {"function name with a comma", "Fire, rapid", {"Fire", "", "", "", "", ""}},
        {"unterminated caption reads empty",
         "3,10,20,30,40,Left",
         {"3", "10", "20", "30", "40", ""}},
        {"fields after a missing comma stay empty", "0,1,2", {"0", "1", "", "", "", ""}},
        {"seventh field is not read", "0,1,2,3,4,5,6,7,", {"0", "1", "2", "3", "4", "5"}},
        {"empty fields", ",,,,,,", {"", "", "", "", "", ""}},
        {"empty value", "", {"", "", "", "", "", ""}},
        {"caption keeps blanks and UTF-8",
         "1,2,3,4,5,왼쪽 버튼 ,",
         {"1", "2", "3", "4", "5", "왼쪽 버튼 "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitSkinValue(c.value), c.expected);
    }
}

// Leading blanks and one sign are taken, and reading stops at the first non-digit, so "0x1F" reads
// 0. No digits gives 0, and values past the int32 range clamp to its ends. The minimum is written
// -2147483647 - 1 because 2147483648 is not an int32 literal.
TEST(skinNumber, ReadsLikeTheCLibraryConversion) {
    struct Case {
        const char* field;
        std::int32_t expected;
    } cases[] = {
        {"10", 10},
        {" -5", -5},
        {"\t+7", 7},
        {"12px", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 5", 0},
        {"0x1F", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(skinNumber(c.field), c.expected);
    }
}

TEST(ReadSkinValue, SeesAtMost259CharactersOfAValue) {
    test::TempDir dir;
    const std::string path = dir.file("layout.ini");
    // The caption's closing comma is the 260th character: cut away, so the caption reads empty.
    const std::string caption(247, 'c');
    const std::string cut = "1,2,3,4,5," + caption + "ab,";
    // One character shorter: the comma is the 259th character and the caption is read.
    const std::string kept = "1,2,3,4,5," + caption + "a,";
    // The ten characters of "1,2,3,4,5," plus 247 plus "ab," make 260, and kept is one shorter at
    // 259.
    ASSERT_EQ(cut.size(), 260u);
    test::writeFile(path, "[BUTTONPOS]\n0=" + cut + "\n1=" + kept + "\n");
    profile::ProfileStore store;
    const auto file = store.snapshot(path);

    EXPECT_EQ(ReadSkinValue(file, "BUTTONPOS", 0)[4], "5");
    EXPECT_EQ(ReadSkinValue(file, "BUTTONPOS", 0)[5], "");
    EXPECT_EQ(ReadSkinValue(file, "BUTTONPOS", 1)[5], caption + "a");
    // Key 2 is absent, so the fields come back all empty, as they do for a file that does not
    // exist.
    EXPECT_EQ(ReadSkinValue(file, "buttonpos", 2), SkinFields{});
    EXPECT_EQ(ReadSkinValue(store.snapshot(dir.file("none.ini")), "BUTTONPOS", 0), SkinFields{});
}

} // namespace
} // namespace zantor::skin
