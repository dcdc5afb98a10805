#include "app/hit_test.h"

#include "config/advanced_hot_spots.h"
#include "config/colour_hot_spots.h"
#include "config/main_hot_spots.h"
#include "config/mouse_config.h"

#include <algorithm>

namespace zantor::app {

int HitTest(int x, int y, std::span<const skin::SkinButton> table, std::size_t count) {
    count = std::min(count, table.size());
    for (std::size_t i = 0; i < count; ++i)
        if (table[i].rect().contains(x, y))
            return int(i);
    return kNoHover;
}

Hovers computeHovers(int x, int y, Page page, const skin::SkinLayout& layout,
                     const MouseConfig& config) {
    // Of the colour layout only its choices are live, the speeds last of them; the captions and
    // the preview after them never are.
    constexpr SpotRange speeds = colour_spots::kLedSpeeds;
    const int mainCount = page == Page::Main ? main_spots::kCount : main_spots::kSharedFrame.count;
    return Hovers{
        .main = HitTest(x, y, layout.mainButtons, std::size_t(mainCount)),
        .advanced = HitTest(x, y, layout.advanceButtons, advanced_spots::kCount),
        .colour = HitTest(x, y, layout.colorButtons,
                          std::size_t(config.ledType > 1 ? speeds.first : speeds.end())),
    };
}

} // namespace zantor::app
