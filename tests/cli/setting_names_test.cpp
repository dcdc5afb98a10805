// The words zantorctl uses for the settings are the captions of the window's English pages.
#include "cli/history_changes.h"
#include "cli/setting_names.h"
#include "config/app_paths.h"
#include "platform/profile/profile_store.h"
#include "skin/skin_loader.h"

#include <gtest/gtest.h>

namespace zantor::cli {
namespace {

TEST(SettingNames, AreTheCaptionsOfTheEnglishSkin) {
    profile::ProfileStore store;
    const AppPaths paths{.exeDir = std::string(ZANTOR_SOURCE_DIR) + "/resources"};
    skin::SkinLayout layout;
    ASSERT_TRUE(skin::LoadSkinColor(layout, store, paths, 1));
    ASSERT_TRUE(skin::LoadSkinAdvance(layout, store, paths, 1));
    for (int i = 0; i < colour_spots::kLedTypes.count; ++i)
        EXPECT_EQ(layout.colorButtons[colour_spots::kLedTypes.at(i)].caption,
                  kLightingModeNames[std::size_t(i)]);
    for (int i = 0; i < colour_spots::kColourNames.count; ++i)
        EXPECT_EQ(layout.colorButtons[colour_spots::kColourNames.at(i)].caption,
                  kCycleColourNames[std::size_t(i)]);
    for (int i = 0; i < advanced_spots::kPollingRates.count; ++i)
        EXPECT_EQ(layout.advanceButtons[advanced_spots::kPollingRates.at(i)].caption,
                  std::to_string(kPollingRatesHz[std::size_t(i)]));
    // Speed 0 is the slowest entry, labelled 1.
    EXPECT_EQ(layout.colorButtons[colour_spots::kLedSpeeds.last()].caption, "1");
    EXPECT_EQ(colour_spots::kLedSpeeds.count, kLightingSpeedCount);
    EXPECT_EQ(advanced_spots::kPointerSpeeds.count, kSpeedSteps);
}

TEST(SettingNames, MatchIgnoringCaseAndDashes) {
    EXPECT_EQ(indexOfName(kLightingModeNames, "color-cycle"), 1);
    EXPECT_EQ(indexOfName(kLightingModeNames, "COLOR_CYCLE"), 1);
    EXPECT_EQ(indexOfName(kLightingModeNames, "off"), 3);
    EXPECT_EQ(indexOfName(kLightingModeNames, "of"), std::nullopt);
    EXPECT_EQ(nameOr(kWheelNames, 7), "7 (unknown)");
}

// The history says what a save changed in set's words; keys of no setting stay as they are.
TEST(SettingNames, NameWhatAHistorySaveChanged) {
    const struct {
        const char* header;
        const char* said;
    } cases[] = {
        {"Config1: LED_CYC_TIME", "configuration 1: lighting-speed"},
        {"Config2: DPI_SET_EN2, DPI_SET2, DPI2_R, DPI2_G, DPI2_B, K4",
         "configuration 2: dpi-on 3, dpi 3, dpi-colour 3, button back"},
        {"Init: CurConfig; Config3: DPI_LEVEL, USB_SPEED (+4 more)",
         "the current configuration; configuration 3: dpi-active, polling-rate and more"},
        {"Config6: K0, DPI_SPEED, WHEEL_SPEED, FIRE_TIME, CYC_7COL_EN, WHEEL_STATUS, LED_TYPE",
         "configuration 6: button left, pointer-speed, scroll-lines, fire-interval, "
         "cycle-colours, wheel, lighting"},
        {"Config1: K9, DPI_SETX, Other", "configuration 1: K9, DPI_SETX, Other"},
        {"Keep: mine", "Keep: mine"},
        {"the whole file", "the whole file"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(changesInSettingNames(c.header), c.said) << c.header;
}

} // namespace
} // namespace zantor::cli
