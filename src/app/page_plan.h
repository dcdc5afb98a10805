#pragma once

#include "app/page_state.h"
#include "platform/screen_colour.h"
#include "skin/skin_layout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {
class MouseConfig;
namespace macro {
struct MacroTables;
}
} // namespace zantor

namespace zantor::app {

// One step of composing a page, in painting order.
struct PaintOp {
    enum class Kind : std::uint8_t {
        Copy,     // the rectangle of `image` to the same place
        Fill,     // the rectangle in `colour`
        Text,     // `text` centred in the rectangle
        TextLeft, // `text` left-aligned 5 pixels in, vertically centred, cut short with "…"
                  // before the slot's drop-down arrow
        Shade,    // the rectangle darkened: a control that has no effect now
    };
    Kind kind = Kind::Copy;
    skin::Rect rect;
    std::string_view image; // a skin image file name
    ScreenColour colour;
    std::string text;

    bool operator==(const PaintOp&) const = default;
};

// A page composed from its normal image (`background`) and the steps over it. Text is white,
// in the small font of `language`, and not clipped to its rectangle.
struct PagePlan {
    std::string_view background;
    int language = 1;
    std::vector<PaintOp> ops;
};

// What one paint depends on.
struct PaintInput {
    const PageState& state;
    const MouseConfig& config;
    const skin::SkinLayout& layout;
    const macro::MacroTables& macros;
    int currentConfig = 1;
    int language = 1;
};

// The whole picture of the page `input.state.page`: its hot spots in their hover, pressed and
// selected looks, the values of the configuration, the shared frame and every caption.
PagePlan planPage(const PaintInput& input);

// The picture a preview look shows: cycle colour 0…6's, or kUnlitPreview for the unlit one
// (also for a colour out of range).
inline constexpr int kUnlitPreview = 7;
int previewPicture(PreviewLook look);

// The resolution shown for a DPI setting; a setting outside 0…11 shows the nearest one.
int dpiDisplayNumber(int dpiStep);

} // namespace zantor::app
