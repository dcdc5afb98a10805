#pragma once

#include "config/main_hot_spots.h"
#include "config/spot_range.h"

// The hot spots of the advanced layout (advanceButtons), the macro editor's page. Numbers not
// named here (29, 45…51) are spare.
namespace zantor::advanced_spots {

// The macro editor's commands.
inline constexpr int kImportMacros = 0;
inline constexpr int kExportMacros = 1;
inline constexpr int kAddMacro = 2;
inline constexpr int kDeleteMacro = 3;
inline constexpr int kRecord = 4;
inline constexpr int kSaveMacros = 5;
inline constexpr int kRepeatCountMode = 6;
inline constexpr int kRepeatWhileHeldMode = 7;
inline constexpr SpotRange kEditorCommands{0, 8};

// The mouse settings.
inline constexpr SpotRange kPointerSpeeds{8, 10}; // pointer speed 0…9
inline constexpr SpotRange kWheelSpeeds{18, 10};  // wheel speed 0…9
inline constexpr int kMouseSettingsTitle = 28;
inline constexpr int kFireSlider = 30;
inline constexpr int kFireUp = 31;
inline constexpr int kFireDown = 32;
inline constexpr int kFireReadout = 33;
inline constexpr SpotRange kPollingRates{34, 4}; // polling rate 0…3

// Captions only.
inline constexpr int kPointerSpeedLabel = 38;
inline constexpr int kWheelSpeedLabel = 39;
inline constexpr int kFireLabel = 40;
inline constexpr int kPollingRateLabel = 41;
inline constexpr int kMacroListLabel = 42;
inline constexpr int kEventListLabel = 43;
inline constexpr int kNewNameLabel = 44;
inline constexpr int kEditorTitle = 52; // always drawn from the down image

inline constexpr int kCount = 53;
// The advanced page draws the captions of the shared frame, then of all its own entries.
inline constexpr int kCaptionCount = main_spots::kSharedFrame.count + kCount;

static_assert(kEditorCommands.end() == kPointerSpeeds.first);
static_assert(kCaptionCount == 72);

} // namespace zantor::advanced_spots
