#pragma once

#include "skin/skin_layout.h"

#include <cstdint>
#include <string>

namespace zantor::skin {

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
    Rect rect;
    bool toggle = false; // a button that stays pressed while `checked` (the record button)
};

} // namespace zantor::skin
