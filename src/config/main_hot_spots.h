#pragma once

#include "config/spot_range.h"

// The hot spots of the main layout (mainButtons): what each entry of the main page's table is.
// Entries 0…18 are the frame every page shares; the rest belong to the main page. Numbers not
// named here (40, 53…59, 144…149) are spare: a skin may put captions there.
namespace zantor::main_spots {

// The shared frame.
inline constexpr int kSave = 0;
inline constexpr int kProfilesTitle = 1;
inline constexpr int kSendToTray = 2;
inline constexpr int kApply = 3;
inline constexpr SpotRange kConfigButtons{4, 5}; // configurations 1…5
inline constexpr int kMainTab = 9;
inline constexpr int kAdvancedTab = 10;
inline constexpr int kColourTab = 11;
inline constexpr int kMinimise = 12;
inline constexpr int kCloseToTray = 13;
inline constexpr int kImportConfig = 14;
inline constexpr int kExportConfig = 15;
inline constexpr int kFactoryReset = 16;
inline constexpr SpotRange kLanguageButtons{17, 2}; // language 0 (Korean), then 1 (English)
inline constexpr SpotRange kSharedFrame{0, 19};     // live on every page
// Drawn with the frame on every page, but live only on the main page.
inline constexpr int kWebSite = 19;

// The main page's own.
inline constexpr SpotRange kButtonSlots{20, 6}; // the function of buttons 0…5
inline constexpr SpotRange kButtonLabels{26, 6};
inline constexpr SpotRange kWheelChoices{32, 2}; // wheel status 0 and 1
inline constexpr int kButtonsTitle = 34;
inline constexpr int kWheelLabel = 35;
inline constexpr int kDpiTitle = 36;
inline constexpr int kLevelColumnTitle = 37;
inline constexpr int kColourColumnTitle = 38;
inline constexpr int kOnColumnTitle = 39;
inline constexpr SpotRange kDpiSwatches{41, 6};       // one per DPI level
inline constexpr SpotRange kDpiEnableMarks{47, 6};    // one per DPI level
inline constexpr SpotRange kDpiLevelSelectors{60, 6}; // one per DPI level
// Twelve step cells per DPI level, level i's row starting at 66 + 12 i.
inline constexpr SpotRange kStepCells{66, 72};
// Parts of the mouse picture, lit while the pointer is over the slot of their button.
inline constexpr SpotRange kMouseParts{138, 6};

inline constexpr int kCount = 150;
// The main page draws the captions of entries 0…58.
inline constexpr int kCaptionCount = 59;

static_assert(kStepCells.count == 72);
static_assert(kMouseParts.count == kButtonSlots.count && kMouseParts.end() <= kCount);
static_assert(kSharedFrame.end() == kWebSite && kWebSite < kButtonSlots.first);

} // namespace zantor::main_spots
