#pragma once

#include "config/main_hot_spots.h"
#include "config/spot_range.h"

// The hot spots of the colour layout (colorButtons), the lighting page.
namespace zantor::colour_spots {

inline constexpr SpotRange kCycleColours{0, 7}; // cycle colours 0…6
inline constexpr SpotRange kLedTypes{7, 4};     // lighting modes 0…3
// Lighting speeds from the fastest, 5, at entry 11 to the slowest, 0, at entry 16.
inline constexpr SpotRange kLedSpeeds{11, 6};

// Captions and read-outs.
inline constexpr int kEffectTitle = 17;
inline constexpr int kDpiReadout = 18; // the window writes the active level's resolution
inline constexpr int kDpiReadoutLabel = 19;
inline constexpr int kCycleColoursLabel = 20;
inline constexpr int kEffectLabel = 21;
inline constexpr int kSpeedLabel = 22;
inline constexpr int kSlowLabel = 23;
inline constexpr int kFastLabel = 24;
inline constexpr SpotRange kColourNames{25, 7}; // under the cycle colours
inline constexpr int kPreview = 32;             // the lighting preview

inline constexpr int kCount = 33;
// The colour page draws the captions of the shared frame, then of its entries before the
// preview, which has none.
inline constexpr int kCaptionCount = main_spots::kSharedFrame.count + kPreview;

static_assert(kCycleColours.end() == kLedTypes.first && kLedTypes.end() == kLedSpeeds.first);
static_assert(kPreview == kCount - 1);
static_assert(kCaptionCount == 51);

} // namespace zantor::colour_spots
