#include "skin/spot_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zantor::skin {
namespace {

using Kind = SpotEvent::Kind;

PageSpot spot(int entry, std::string name, SpotRole role = SpotRole::Button) {
    PageSpot s;
    s.entry = entry;
    s.role = role;
    s.name = std::move(name);
    return s;
}

SpotKey key(int entry, std::string name, SpotRole role = SpotRole::Button) {
    return keyOf(spot(entry, std::move(name), role));
}

// A page of three spots, the keyboard on none: a button, a check box and a slider.
std::vector<PageSpot> page() {
    PageSpot slider = spot(30, "Fire", SpotRole::Slider);
    slider.value = 40;
    return {spot(0, "Save"), spot(6, "Repeat", SpotRole::CheckBox), slider};
}

struct Case {
    const char* name;
    std::vector<PageSpot> now;
    int focus;
    std::vector<SpotEvent> told;
};

TEST(SpotChanges, TellsWhatChangedOfEachSpot) {
    const auto changed = [](auto change) {
        auto spots = page();
        change(spots);
        return spots;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing changed", page(), -1, {}},
        {"a check box checked",
         changed([](auto& s) { s[1].checked = true; }), -1,
         {{.kind = Kind::StateChanged, .key = key(6, "Repeat", SpotRole::CheckBox)}}},
        {"a slider moved",
         changed([](auto& s) { s[2].value = 41; }), -1,
         {{.kind = Kind::ValueChanged, .key = key(30, "Fire", SpotRole::Slider), .value = 41}}},
        {"a description changed",
         changed([](auto& s) { s[0].description = "Saved"; }), -1,
         {{.kind = Kind::DescriptionChanged, .key = key(0, "Save")}}},
        {"the keyboard came to a spot",
         page(), 2, {{.kind = Kind::Focus, .key = key(30, "Fire", SpotRole::Slider)}}},
        {"a spot joined the page",
         changed([](auto& s) { s.push_back(spot(12, "Minimise")); }), -1,
         {{.kind = Kind::Joined, .key = key(12, "Minimise")}}},
        // A name is part of what a spot is: the new name is another object.
        {"a spot renamed",
         changed([](auto& s) { s[0].name = "Store"; }), -1,
         {{.kind = Kind::Joined, .key = key(0, "Store")}}},
        // Several changes of one spot, then of the next, in page order.
        {"several at once",
         changed([](auto& s) {
             s[0].description = "Saved";
             s[1].checked = true;
             s[2].value = 0;
             s[2].description = "0ms";
         }), -1,
         {{.kind = Kind::DescriptionChanged, .key = key(0, "Save")},
          {.kind = Kind::StateChanged, .key = key(6, "Repeat", SpotRole::CheckBox)},
          {.kind = Kind::ValueChanged, .key = key(30, "Fire", SpotRole::Slider), .value = 0},
          {.kind = Kind::DescriptionChanged, .key = key(30, "Fire", SpotRole::Slider)}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpotChanges changes;
        changes.start(page(), -1);
        EXPECT_EQ(changes.follow(c.now, c.focus, {}), c.told);
        EXPECT_EQ(changes.follow(c.now, c.focus, {}), std::vector<SpotEvent>{})
            << "told once, not again";
    }
}

// Only spots that have objects are told gone: one nobody asked about has nothing to take back.
TEST(SpotChanges, SpotsThatLeaveAreGoneWhereTheyHaveObjects) {
    SpotChanges changes;
    changes.start(page(), -1);
    auto now = page();
    now.erase(now.begin(), now.begin() + 2);
    const std::vector<SpotKey> known{key(0, "Save"), key(30, "Fire", SpotRole::Slider)};
    EXPECT_EQ(changes.follow(now, -1, known),
              (std::vector<SpotEvent>{{.kind = Kind::Gone, .key = key(0, "Save")}}));

    // A page change: every known spot of the old page goes before the new page's spots join.
    const std::vector<PageSpot> other{spot(9, "Main"), spot(10, "Advanced")};
    EXPECT_EQ(
        changes.follow(other, -1, {key(30, "Fire", SpotRole::Slider)}),
        (std::vector<SpotEvent>{{.kind = Kind::Gone, .key = key(30, "Fire", SpotRole::Slider)},
                                {.kind = Kind::Joined, .key = key(9, "Main")},
                                {.kind = Kind::Joined, .key = key(10, "Advanced")}}));
}

// The record button keeps its object while its name follows the recording.
TEST(SpotChanges, AToggleIsOneObjectWhoseNameAndStateChange) {
    PageSpot record = spot(4, "Record");
    record.toggle = true;
    SpotChanges changes;
    changes.start({record}, 0);
    record.name = "Recording: stop";
    record.checked = true;
    const SpotKey same = keyOf(record);
    EXPECT_EQ(changes.follow({record}, 0, {same}),
              (std::vector<SpotEvent>{{.kind = Kind::NameChanged, .key = same},
                                      {.kind = Kind::StateChanged, .key = same, .pressed = true}}))
        << "the focus stays on the same object: no Focus";
}

TEST(SpotChanges, TheFocusIsToldWhereItMovesOrItsSpotIsReplaced) {
    SpotChanges changes;
    changes.start(page(), 0);
    EXPECT_EQ(changes.follow(page(), 0, {}), std::vector<SpotEvent>{}) << "where it was";
    EXPECT_EQ(changes.follow(page(), 1, {}),
              (std::vector<SpotEvent>{
                  {.kind = Kind::Focus, .key = key(6, "Repeat", SpotRole::CheckBox)}}));
    EXPECT_EQ(changes.follow(page(), -1, {}), std::vector<SpotEvent>{})
        << "the window lost the focus: nothing to tell";
    EXPECT_EQ(changes.follow(page(), 1, {}),
              (std::vector<SpotEvent>{
                  {.kind = Kind::Focus, .key = key(6, "Repeat", SpotRole::CheckBox)}}))
        << "and got it back";

    // The focused spot renamed: a new object, which has the focus.
    auto renamed = page();
    renamed[1].name = "Repeat count";
    EXPECT_EQ(changes.follow(renamed, 1, {}),
              (std::vector<SpotEvent>{
                  {.kind = Kind::Joined, .key = key(6, "Repeat count", SpotRole::CheckBox)},
                  {.kind = Kind::Focus, .key = key(6, "Repeat count", SpotRole::CheckBox)}}));

    // Told anew on request (the window got the focus back), though it did not move.
    changes.retellFocus();
    EXPECT_EQ(changes.follow(renamed, 1, {}),
              (std::vector<SpotEvent>{
                  {.kind = Kind::Focus, .key = key(6, "Repeat count", SpotRole::CheckBox)}}));

    EXPECT_EQ(changes.follow(renamed, 7, {}), std::vector<SpotEvent>{}) << "a focus past the spots";
}

} // namespace
} // namespace zantor::skin
