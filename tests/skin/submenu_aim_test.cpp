// When a move of the pointer counts as heading for the open second-level menu.
#include "skin/submenu_aim.h"

#include <gtest/gtest.h>

namespace zantor::skin {
namespace {

TEST(SubMenuAim, AMoveIntoTheTriangleTowardTheMenuIsAnAim) {
    const SubMenuEdge right{200, 20, 140}; // a menu opened to the right
    const SubMenuEdge left{0, 20, 140};    // one opened to the left, near the screen's edge
    struct Case {
        const char* name;
        AimPoint from, to;
        SubMenuEdge edge;
        bool aim;
    } const cases[] = {
        {"diagonal up toward it, across rows", {100, 130}, {150, 90}, right, true},
        {"diagonal down toward it", {100, 30}, {160, 90}, right, true},
        {"straight across", {100, 80}, {130, 80}, right, true},
        {"toward a menu on the left", {150, 130}, {100, 110}, left, true},
        {"straight down", {100, 80}, {100, 100}, right, false},
        {"away from it", {100, 80}, {80, 70}, right, false},
        {"past its bottom corner", {100, 130}, {150, 150}, right, false},
        {"past its top corner", {100, 30}, {120, 0}, right, false},
        {"no move", {100, 80}, {100, 80}, right, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(headingForSubMenu(c.from, c.to, c.edge), c.aim);
    }
}

} // namespace
} // namespace zantor::skin
