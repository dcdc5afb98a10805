#pragma once

#include "app/click_table.h"
#include "app/page_plan.h"
#include "app/page_state.h"
#include "config/spot_range.h"
#include "skin/page_spot.h"

#include <cstdint>
#include <span>

namespace zantor::app {

// One row of a page's live hot spots: entries of one layout that do one thing, each with its own
// argument. Every page's rows, in keyboard order, are the one walk over the pages that the
// painting (the chosen looks), the clicks and the keyboard and screen readers (pageSpots) read:
// a hot spot added here is drawn chosen, clicked, named and reached by the keyboard.
struct PageControl {
    skin::SpotLayout layout = skin::SpotLayout::Main;
    SpotRange entries;
    skin::SpotRole role = skin::SpotRole::Button;
    Command command = Command::None;
    int offset = 0;          // the argument of the row's first entry (its last, counting down)
    bool descending = false; // the argument counts down the row: the lighting speeds
    bool onRelease = false;  // acts when the button is released over it: the shared frame
    // Tab moves between groups: the row is one, or a new one starts every `perGroup` entries;
    // a row that `joins` the one before is in its last group.
    int perGroup = 0;
    bool joins = false;
    int label = -1;           // the caption its spots' names start with: a row of choices
    bool toggle = false;      // a button that stays pressed while on: the record button
    bool leftToRight = false; // the keyboard goes along it as drawn, left to right
    // The page draws its chosen entries from the down image; false where it draws them its own
    // way (the DPI step bars).
    bool drawnChosen = true;
    // Whether the row is live for `config`, null: always. A row that is not is left out of the
    // keyboard's reach, and drawn shaded.
    bool (*live)(const MouseConfig& config) = nullptr;
    std::uint8_t pages = 0b111; // bit n: live on page n

    constexpr bool on(Page page) const { return (pages >> int(page) & 1) != 0; }
    bool liveFor(const MouseConfig& config) const { return !live || live(config); }
    constexpr Click clickAt(int entry) const {
        return Click{command,
                     (descending ? entries.last() - entry : entry - entries.first) + offset};
    }
};

// The rows of a page, in keyboard order: the page tabs, the page's own, then the rest of the
// shared frame.
struct PageWalk {
    std::span<const PageControl> tabs, own, frame;
};
PageWalk pageWalk(Page page);
// Calls `visit` with each row on `page`, in keyboard order.
template <class Visit> void forEachControl(Page page, Visit&& visit) {
    const PageWalk walk = pageWalk(page);
    for (const auto part : {walk.tabs, walk.own, walk.frame})
        for (const PageControl& row : part)
            if (row.on(page))
                visit(row);
}

// The command of page `page`'s tab.
Command tabCommand(Page page);

// The layout that holds page `page`'s own hot spots, and which of the hovers is in it.
skin::SpotLayout ownLayout(Page page);
int hoverIn(const Hovers& hovers, skin::SpotLayout layout);
// The entries of `layout` in the skin's `skin`.
std::span<const skin::SkinButton> buttonsOf(const skin::SkinLayout& skin, skin::SpotLayout layout);

// Whether the spot of `click` is on (chosen or checked) for `input`: the page shown for a tab,
// the configuration's value for a choice, the recording for the record button.
bool isOn(const Click& click, const PaintInput& input);

// The row of `page` that holds entry `entry` of `layout`; null where none does.
const PageControl* controlAt(Page page, skin::SpotLayout layout, int entry);

} // namespace zantor::app
