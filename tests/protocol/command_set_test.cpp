/*
 * Pins down the byte layout of each command encoder and the step, resolution, media and light-mode
 * tables, then the CommandSender that drives them. Each encoder runs alone on a prefilled buffer,
 * so a case shows exactly which bytes it writes. The sender tests record reports through a
 * RecordingSink stamped by a FakeClock. They check that one report buffer is reused across
 * commands, how held keys and mouse buttons fill the report, and the timed pair of reports that
 * ReleaseAll sends.
 */
#include "protocol/command_sender.h"
#include "protocol/command_set.h"
#include "support/device_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace zantor::protocol {
namespace {

using test::hexBytes;
using namespace std::chrono_literals;

// Each encoder on a buffer full of 0xAA: the bytes still 0xAA are the ones it leaves alone.
TEST(CommandEncoders, WriteExactlyTheirBytes) {
    KeyReportState keys;
    // Two used slots and four zero ones. The keys case expects all six slots copied into bytes 2
    // to 7, and the mouse-keys case expects 0xFE in byte 3 only.
    keys.keySlots = {0x04, 0xE0, 0, 0, 0, 0};
    keys.mouseButtons = 0xFE;
    // The DPI cases follow three rules. Byte 2 is the low byte of 0x40 plus the current level, so
    // INT_MAX wraps to 0x3F. Byte 3 is the step code times 16, plus the level, plus 8: level 5 at
    // setting 11 gives 0xF0 + 0x0D = 0xFD. Byte 4 is the enabled bits cut to 0x3F, so -1 becomes
    // 0x3F.
    struct Case {
        const char* name;
        // For types 0 and 1 the light mode byte is 0x80 + type × 16 + cycle, so type 1 with cycle
        // 5 gives 0x95. Types 2 and 3 give 0x86 and 0x87. The colour bytes match level × 32 +
        // green and red × 16 + blue, each cut to a byte, so 160 + 999999999 ends in 0x9F.
        std::function<void(CommandReport&)> encode;
        // Hex text of all eight bytes. Fire writes every byte and stores the time divided by 8:
        // 300 gives 37 = 0x25, and 7 gives 0. Media usages go high byte first, and an index
        // outside the table gives 0.
        const char* expected;
    } cases[] = {
        {"button", [](auto& r) { encodeButton(r, 5, 5); }, "07 10 05 05 AA AA AA AA"},
        {"wheel", [](auto& r) { encodeWheel(r, 1); }, "07 11 01 00 AA AA AA AA"},
        {"light type 1 cycle 5", [](auto& r) { encodeLight(r, 0x7F, 1, 5); },
         "07 13 7F 95 AA AA AA AA"},
        {"light type 0 cycle 2", [](auto& r) { encodeLight(r, 0x01, 0, 2); },
         "07 13 01 82 AA AA AA AA"},
        {"light type 2 ignores cycle", [](auto& r) { encodeLight(r, 0x10, 2, 4); },
         "07 13 10 86 AA AA AA AA"},
        {"light type 3 ignores cycle", [](auto& r) { encodeLight(r, 0x40, 3, 5); },
         "07 13 40 87 AA AA AA AA"},
        {"light unknown type like 1", [](auto& r) { encodeLight(r, 0x7F, 9, 3); },
         "07 13 7F 93 AA AA AA AA"},
        {"dpi level 5 setting 11", [](auto& r) { encodeDpi(r, 2, 5, 11, 0x3F); },
         "07 09 42 FD 3F AA AA AA"},
        {"dpi level 0 setting 0 none enabled", [](auto& r) { encodeDpi(r, 0, 0, 0, 0x00); },
         "07 09 40 18 00 AA AA AA"},
        {"dpi setting 7 is code 9", [](auto& r) { encodeDpi(r, 1, 3, 7, 0x0B); },
         "07 09 41 9B 0B AA AA AA"},
        {"dpi setting above 11 stays in the table", [](auto& r) { encodeDpi(r, 0, 1, 40, 1); },
         "07 09 40 F9 01 AA AA AA"},
        {"dpi colour level 5 r15 g15 b0", [](auto& r) { encodeDpiColour(r, 5, 15, 15, 0); },
         "07 14 AF F0 AA AA AA AA"},
        {"dpi colour level 0 r0 g0 b15", [](auto& r) { encodeDpiColour(r, 0, 0, 0, 15); },
         "07 14 00 0F AA AA AA AA"},
        // Values read unchecked from the file: their low bits, as the stores keep them.
        {"dpi colour channels far out of range",
         [](auto& r) { encodeDpiColour(r, 5, 999999999, 999999999, 5); },
         "07 14 9F F5 AA AA AA AA"},
        {"dpi current level at the int limit",
         [](auto& r) { encodeDpi(r, std::numeric_limits<int>::max(), 0, 0, -1); },
         "07 09 3F 18 3F AA AA AA"},
        {"fire 300", [](auto& r) { encodeFire(r, 300); }, "07 12 00 25 00 00 00 00"},
        {"fire 7", [](auto& r) { encodeFire(r, 7); }, "07 12 00 00 00 00 00 00"},
        {"fire 50", [](auto& r) { encodeFire(r, 50); }, "07 12 00 06 00 00 00 00"},
        {"media mute", [](auto& r) { encodeMediaKey(r, 7); }, "07 17 00 E2 AA AA AA AA"},
        {"media home", [](auto& r) { encodeMediaKey(r, 0); }, "07 17 02 23 AA AA AA AA"},
        {"media calculator", [](auto& r) { encodeMediaKey(r, 9); }, "07 17 01 92 AA AA AA AA"},
        {"media index 10", [](auto& r) { encodeMediaKey(r, 10); }, "07 17 00 00 AA AA AA AA"},
        {"media index -1", [](auto& r) { encodeMediaKey(r, -1); }, "07 17 00 00 AA AA AA AA"},
        {"host exit", [](auto& r) { encodeHostExit(r); }, "07 20 00 00 AA AA AA AA"},
        {"keys", [&](auto& r) { encodeKeys(r, keys); }, "07 15 04 E0 00 00 00 00"},
        {"mouse keys keep byte 2", [&](auto& r) { encodeMouseKeys(r, keys); },
         "07 16 AA FE AA AA AA AA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh report per case keeps one case's bytes out of the next.
        CommandReport report;
        report.fill(0xAA);
        c.encode(report);
        EXPECT_EQ(hexBytes(report), c.expected);
    }
}

TEST(CommandTables, StepCodesMediaUsagesAndModes) {
    std::vector<std::uint8_t> codes;
    // Settings run from -1 to the table size, one past each end. The expected text therefore has
    // two clamped extras: 01 for -1 and 0F for 12. The table never yields 08, 0A or 0C.
    for (int setting = -1; setting <= int(DPI_STEP_CODES.size()); ++setting)
        codes.push_back(dpiStepCode(setting));
    EXPECT_EQ(hexBytes(codes), "01 01 02 03 04 05 06 07 09 0B 0D 0E 0F 0F")
        << "a setting outside 0 to 11 takes the nearest step";
    struct Row {
        int setting;
        std::uint16_t resolution;
    };
    // The setting's resolution is checked directly and again through its step code, so the two
    // tables must agree, clamping included.
    for (const Row& row :
         {Row{-5, 200}, Row{0, 200}, Row{6, 1600}, Row{7, 2000}, Row{11, 4800}, Row{40, 4800}}) {
        SCOPED_TRACE(row.setting);
        EXPECT_EQ(dpiStepResolution(row.setting), row.resolution);
        EXPECT_EQ(resolutionOfStepCode(dpiStepCode(row.setting)), row.resolution);
    }
    EXPECT_EQ(resolutionOfStepCode(8), 0); // never sent
    EXPECT_EQ(mediaUsage(3), 0x00E9);
    EXPECT_EQ(commandName(CMD_DPI_COLOR), "CMD_DPI_COLOR");
    EXPECT_EQ(commandName(0x33), "");
    for (int type = 0; type < 4; ++type)
        for (int cycle = 0; cycle < 6; ++cycle) {
            // Round trip over every type and cycles 0 to 5. Types 2 and 3 carry no cycle, so
            // theirs decodes as -1.
            const LightMode mode = decodeLightMode(lightModeByte(type, cycle));
            EXPECT_EQ(mode.ledType, type);
            EXPECT_EQ(mode.ledCycleTime, type >= 2 ? -1 : cycle);
        }
}

// Sender and sink share one FakeClock, so the waits in ReleaseAll show as exact 10 ms gaps in the
// sink's timestamps.
class CommandSenderTest : public ::testing::Test {
protected:
    std::vector<std::string> sent() const { return sink.reports(); }
    test::FakeClock clock;
    test::RecordingSink sink{clock};
    CommandSender sender{sink, clock};
};

// One buffer for every command: bytes a command leaves alone keep what the one before wrote.
TEST_F(CommandSenderTest, UnwrittenBytesCarryOverBetweenCommands) {
    // Fire zeroes bytes 4 to 7 for the rest of the run. From the DPI report on, byte 4 keeps its
    // 0x15 because no later command writes it.
    EXPECT_TRUE(sender.SendFire(300));
    EXPECT_TRUE(sender.SendDpi(1, 0, 2, 0x15));
    EXPECT_TRUE(sender.SendDpiColour(0, 0, 0, 15));
    EXPECT_TRUE(sender.SendDpiColour(5, 15, 15, 0));
    EXPECT_TRUE(sender.KeyEvent(kKeyRightButton, kKeyActionPress));
    EXPECT_TRUE(sender.SendButton(3, 3));
    EXPECT_TRUE(sender.SendHostExit());
    EXPECT_EQ(sent(), (std::vector<std::string>{
                          "07 12 00 25 00 00 00 00",
                          "07 09 41 38 15 00 00 00",
                          "07 14 00 0F 15 00 00 00", // byte 4: enabled levels of the CMD_DPI
                          "07 14 AF F0 15 00 00 00",
                          "07 16 AF FD 15 00 00 00", // byte 2: left by the colour report
                          "07 10 03 03 15 00 00 00",
                          "07 20 00 00 15 00 00 00",
                      }));
}

// All six levels are sent with no enabled bits. Every report, colour ones included, must then show
// 00 in byte 4.
TEST_F(CommandSenderTest, PushWithEveryLevelDisabledSendsNoEnabledBits) {
    for (int level = 0; level < 6; ++level) {
        EXPECT_TRUE(sender.SendDpi(0, level, level * 2, 0x00));
        EXPECT_TRUE(sender.SendDpiColour(level, level, 15 - level, 0));
    }
    const auto reports = sent();
    ASSERT_EQ(reports.size(), 12u);
    EXPECT_EQ(reports[0], "07 09 40 18 00 00 00 00");
    EXPECT_EQ(reports[1], "07 14 0F 00 00 00 00 00");
    // Level 5 at setting 10 gives step code 0x0E and 5 + 8 = 0x0D, so 0xED. The colour report
    // gives 5 × 32 + 10 = 0xAA and 5 × 16 = 0x50.
    EXPECT_EQ(reports[10], "07 09 40 ED 00 00 00 00");
    EXPECT_EQ(reports[11], "07 14 AA 50 00 00 00 00");
    for (const std::string& r : reports)
        EXPECT_EQ(r.substr(12, 2), "00") << r;
}

struct KeyStep {
    std::uint8_t code;
    int action;
};

struct KeyCase {
    const char* name;
    std::vector<KeyStep> steps;
    std::vector<std::string> expected; // every report sent, one per step
};

TEST_F(CommandSenderTest, KeyEvents) {
    // Six presses fill every key slot, so the steps appended after them test a full report.
    const KeyStep hold6[] = {{0x04, 1}, {0x05, 1}, {0x06, 1}, {0x07, 1}, {0x08, 1}, {0x09, 1}};
    auto afterSix = [&](std::vector<KeyStep> more) {
        std::vector<KeyStep> steps(std::begin(hold6), std::end(hold6));
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    };
    // Keyboard codes fill the six key slots. 0xF0, 0xF1 and 0xF2 clear bits 0, 1 and 2 of the
    // buttons byte, and 0xF3 and 0xFF leave it alone. Actions other than 1 and 2 change nothing.
    // Every call still sends a report, and a mouse report keeps byte 2 from the last keys report.
    const KeyCase cases[] = {
        {"seventh key is not added",
         afterSix({{0x0A, 1}}),
         {"07 15 04 00 00 00 00 00", "07 15 04 05 00 00 00 00", "07 15 04 05 06 00 00 00",
          "07 15 04 05 06 07 00 00", "07 15 04 05 06 07 08 00", "07 15 04 05 06 07 08 09",
          "07 15 04 05 06 07 08 09"}},
        {"releasing a key not held drops slot 5",
         afterSix({{0x0A, 2}}),
         {"07 15 04 00 00 00 00 00", "07 15 04 05 00 00 00 00", "07 15 04 05 06 00 00 00",
          "07 15 04 05 06 07 00 00", "07 15 04 05 06 07 08 00", "07 15 04 05 06 07 08 09",
          "07 15 04 05 06 07 08 00"}},
        {"release moves later slots forward",
         {{0x04, 1}, {0xE0, 1}, {0x06, 1}, {0xE0, 2}},
         {"07 15 04 00 00 00 00 00", "07 15 04 E0 00 00 00 00", "07 15 04 E0 06 00 00 00",
          "07 15 04 06 00 00 00 00"}},
        {"a key pressed twice takes two slots",
         {{0x04, 1}, {0x04, 1}, {0x04, 2}},
         {"07 15 04 00 00 00 00 00", "07 15 04 04 00 00 00 00", "07 15 04 00 00 00 00 00"}},
        {"other actions change nothing but still send",
         {{0x04, 1}, {0x04, 0}, {0x04, 3}, {0xF0, 7}},
         {"07 15 04 00 00 00 00 00", "07 15 04 00 00 00 00 00", "07 15 04 00 00 00 00 00",
          "07 16 04 FF 00 00 00 00"}},
        {"left, right, release left",
         {{0xF0, 1}, {0xF1, 1}, {0xF0, 2}},
         {"07 16 00 FE 00 00 00 00", "07 16 00 FC 00 00 00 00", "07 16 00 FD 00 00 00 00"}},
        {"middle button and codes above it",
         {{0x05, 1}, {0xF2, 1}, {0xF3, 1}, {0xFF, 2}, {0xF2, 2}},
         {"07 15 05 00 00 00 00 00", "07 16 05 FB 00 00 00 00", "07 16 05 FB 00 00 00 00",
          "07 16 05 FB 00 00 00 00", "07 16 05 FF 00 00 00 00"}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own sink and sender, so slots, buttons and buffer start fresh; only
        // the clock is shared.
        test::RecordingSink fresh(clock);
        CommandSender keys(fresh, clock);
        for (const KeyStep& step : c.steps)
            EXPECT_TRUE(keys.KeyEvent(step.code, step.action));
        EXPECT_EQ(fresh.reports(), c.expected);
    }
}

// The four presses make reports 0 to 3. ReleaseAll then sends the mouse report with all buttons
// released at 10 ms, with byte 2 still 0x04, and the empty keys report at 20 ms.
TEST_F(CommandSenderTest, ReleaseAllWaitsTenMillisecondsBeforeEachReport) {
    EXPECT_TRUE(sender.KeyEvent(0x04, kKeyActionPress));
    EXPECT_TRUE(sender.KeyEvent(0xE1, kKeyActionPress));
    EXPECT_TRUE(sender.KeyEvent(kKeyLeftButton, kKeyActionPress));
    EXPECT_TRUE(sender.KeyEvent(kKeyMiddleButton, kKeyActionPress));
    const auto start = clock.now();
    EXPECT_TRUE(sender.ReleaseAll());

    const auto all = sink.sent();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[4].bytes, "07 16 04 FF 00 00 00 00");
    EXPECT_EQ(all[4].time - start, 10ms);
    EXPECT_EQ(all[5].bytes, "07 15 00 00 00 00 00 00");
    EXPECT_EQ(all[5].time - start, 20ms);
    EXPECT_EQ(sender.keyState(), KeyReportState{});
}

TEST_F(CommandSenderTest, ReleaseAllWithNothingHeldStillSendsBoth) {
    EXPECT_TRUE(sender.SendDpiColour(5, 15, 15, 0));
    const auto start = clock.now();
    EXPECT_TRUE(sender.ReleaseAll());
    const auto all = sink.sent();
    ASSERT_EQ(all.size(), 3u);
    // Byte 2 still holds 0xAF from the colour report.
    EXPECT_EQ(all[1].bytes, "07 16 AF FF 00 00 00 00");
    EXPECT_EQ(all[1].time - start, 10ms);
    EXPECT_EQ(all[2].bytes, "07 15 00 00 00 00 00 00");
    EXPECT_EQ(all[2].time - start, 20ms);
}

// The waits are measured on the real clock when no test clock is given.
TEST(ReleaseAllTiming, WaitsOnTheSteadyClock) {
    SteadyClock clock;
    test::RecordingSink sink(clock);
    CommandSender sender(sink, clock);
    const auto start = clock.now();
    EXPECT_TRUE(sender.ReleaseAll());
    const auto all = sink.sent();
    ASSERT_EQ(all.size(), 2u);
    // At least, not exactly, since a real sleep can overrun.
    EXPECT_GE(all[0].time - start, 10ms);
    EXPECT_GE(all[1].time - start, 20ms);
}

} // namespace
} // namespace zantor::protocol
