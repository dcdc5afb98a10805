#pragma once

#include "app/page_plan.h"
#include "app/page_state.h"
#include "skin/page_spot.h"

#include <cstdint>
#include <vector>

namespace zantor::app {

using skin::PageSpot;
using skin::SpotLayout;
using skin::SpotRole;

// The live hot spots of the page `input.state.page` in keyboard order: the page tabs, the
// page's own controls, then the rest of the frame. Entries the skin leaves without a rectangle
// are left out, and so are the lighting speeds while the mode has none.
std::vector<PageSpot> pageSpots(const PaintInput& input);

// The hover indices a click on `spot` finds.
Hovers hoversOf(const PageSpot& spot);

// The spot the keyboard moves to from `current` (-1: none yet). Tab and Shift+Tab go to the
// next or previous group, landing on its chosen radio button or else its first spot; the arrow
// keys go to the next or previous spot of the same group, round. -1 when `spots` is empty.
enum class SpotMove : std::uint8_t { NextGroup, PreviousGroup, Next, Previous };
int moveSpotFocus(const std::vector<PageSpot>& spots, int current, SpotMove move);

} // namespace zantor::app
