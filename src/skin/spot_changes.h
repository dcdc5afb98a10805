#pragma once

#include "skin/page_spot.h"

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace zantor::skin {

// What a spot is for its whole life: a spot whose role or name changes is another object, but
// for a toggle, whose name follows its state.
struct SpotKey {
    SpotLayout layout = SpotLayout::Main;
    int entry = 0;
    SpotRole role = SpotRole::Button;
    std::string name;
    auto operator<=>(const SpotKey&) const = default;
};
SpotKey keyOf(const PageSpot& spot);

// One thing assistive technology is told of a hot spot.
struct SpotEvent {
    enum class Kind : std::uint8_t {
        Gone,   // its object goes: a client that kept one finds it gone
        Joined, // it joined the page
        NameChanged,
        StateChanged, // checked, and pressed too for a toggle
        ValueChanged,
        DescriptionChanged,
        Focus,
    };
    Kind kind = Kind::Joined;
    SpotKey key;
    bool pressed = false; // StateChanged: of a toggle, so its pressed state changed as well
    int value = 0;        // ValueChanged: the value now
    bool operator==(const SpotEvent&) const = default;
};

// What changed in the hot spots of a page since it was last told, as the events that tell it.
class SpotChanges {
public:
    // Nobody was told anything yet: `spots` with the keyboard on `focus` (-1: none) are where
    // telling starts.
    void start(std::vector<PageSpot> spots, int focus);
    bool started() const { return started_; }

    // The events that tell `now`, with the keyboard on spot `focus` (-1: none, or the window
    // does not have it): first a Gone for each of `known` (the spots that have objects) not in
    // `now`, then for each spot of `now` in order either Joined or what changed of it, then a
    // Focus where the focus moved or its spot was replaced (a name that changed).
    std::vector<SpotEvent> follow(std::vector<PageSpot> now, int focus,
                                  const std::vector<SpotKey>& known);

    // The focus is told at the next follow(), even where it is on the spot told last.
    void retellFocus() { toldFocus_ = -1; }

private:
    std::vector<PageSpot> toldSpots_;
    int toldFocus_ = -1;
    bool started_ = false;
};

} // namespace zantor::skin
