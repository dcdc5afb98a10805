#pragma once

namespace zantor::skin {

struct AimPoint {
    int x = 0, y = 0;
};

// The near edge of an open second-level menu: the vertical segment x = edgeX, top...bottom.
struct SubMenuEdge {
    int edgeX = 0, top = 0, bottom = 0;
};

// Whether a pointer that moved from `from` to `to` is on its way to the second-level menu: `to`
// lies in the triangle between `from` and the menu's near edge. Such a move may cross other rows
// of the first level without closing the menu.
bool headingForSubMenu(AimPoint from, AimPoint to, const SubMenuEdge& edge);

} // namespace zantor::skin
