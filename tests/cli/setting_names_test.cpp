// The words zantorctl uses for the settings are the captions of the window's English pages.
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

} // namespace
} // namespace zantor::cli
