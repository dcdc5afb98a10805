/*
 * Checks that ScreenColour packs red, green and blue into 24-bit values in two byte orders and
 * unpacks them back. In bgr, red is in the low byte; in rgb, it is in the high byte.
 */
#include "platform/screen_colour.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

TEST(ScreenColour, PacksAndUnpacksBothLayouts) {
    struct Row {
        const char* name;
        std::uint8_t red, green, blue;
        // Worked case: 0x12, 0x34, 0x56 packs to 0x563412 as bgr and to 0x123456 as rgb; the red
        // and blue rows show the two orders mirror each other.
        std::uint32_t bgr, rgb;
    } rows[] = {
        {"black", 0, 0, 0, 0x000000, 0x000000},
        {"white", 0xFF, 0xFF, 0xFF, 0xFFFFFF, 0xFFFFFF},
        {"red", 0xFF, 0, 0, 0x0000FF, 0xFF0000},
        {"green", 0, 0xFF, 0, 0x00FF00, 0x00FF00},
        {"blue", 0, 0, 0xFF, 0xFF0000, 0x0000FF},
        {"three different channels", 0x12, 0x34, 0x56, 0x563412, 0x123456},
        {"orange", 0xFF, 0x80, 0x00, 0x0080FF, 0xFF8000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ScreenColour colour(row.red, row.green, row.blue);
        EXPECT_EQ(colour.bgr(), row.bgr);
        EXPECT_EQ(colour.rgb(), row.rgb);
        EXPECT_EQ(ScreenColour::fromBgr(row.bgr), colour);
        EXPECT_EQ(ScreenColour::fromRgb(row.rgb), colour);
        EXPECT_EQ(colour.red(), row.red);
        EXPECT_EQ(colour.green(), row.green);
        EXPECT_EQ(colour.blue(), row.blue);
    }
}

TEST(ScreenColour, IgnoresBitsAboveTheLowTwentyFour) {
    // The top byte 0xAB is dropped by both unpackers, leaving the same colour as the 0x12, 0x34,
    // 0x56 row.
    EXPECT_EQ(ScreenColour::fromBgr(0xAB563412), ScreenColour(0x12, 0x34, 0x56));
    EXPECT_EQ(ScreenColour::fromRgb(0xAB123456), ScreenColour(0x12, 0x34, 0x56));
    // All 32 bits set still packs back to only 0xFFFFFF.
    EXPECT_EQ(ScreenColour::fromBgr(0xFFFFFFFF).bgr(), 0xFFFFFFu);
}

} // namespace
} // namespace zantor
