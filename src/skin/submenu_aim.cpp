#include "skin/submenu_aim.h"

#include <cstdint>

namespace zantor::skin {
namespace {

// Which side of the line a→b the point p lies on: > 0 left, < 0 right, 0 on it.
std::int64_t side(AimPoint a, AimPoint b, AimPoint p) {
    return std::int64_t(b.x - a.x) * (p.y - a.y) - std::int64_t(b.y - a.y) * (p.x - a.x);
}

} // namespace

bool headingForSubMenu(AimPoint from, AimPoint to, const SubMenuEdge& edge) {
    if (from.x == to.x && from.y == to.y)
        return false;
    // No progress toward the edge: a move along or away from it is no aim.
    if ((edge.edgeX - from.x) * (to.x - from.x) <= 0)
        return false;
    const AimPoint top{edge.edgeX, edge.top}, bottom{edge.edgeX, edge.bottom};
    const std::int64_t a = side(from, top, to), b = side(top, bottom, to),
                       c = side(bottom, from, to);
    return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

} // namespace zantor::skin
