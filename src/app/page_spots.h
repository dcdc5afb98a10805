#pragma once

#include "app/page_plan.h"
#include "app/page_state.h"
#include "skin/skin_layout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zantor::app {

// What a hot spot is to assistive technology and to the keyboard.
enum class SpotRole : std::uint8_t { Button, CheckBox, RadioButton, Slider };

// The layout a hot spot belongs to.
enum class SpotLayout : std::uint8_t { Main, Advanced, Colour };

// One live hot spot of a page, as the keyboard and screen readers reach it.
struct PageSpot {
    SpotLayout layout = SpotLayout::Main;
    int entry = 0;
    SpotRole role = SpotRole::Button;
    std::string name;        // in the interface language
    std::string description; // what it holds now (a button's function), or empty
    bool checked = false;    // check boxes and radio buttons
    int value = 0;           // sliders
    // Tab moves between groups, the arrow keys within one.
    int group = 0;
    skin::Rect rect;
    bool toggle = false; // a button that stays pressed while `checked` (the record button)
};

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
