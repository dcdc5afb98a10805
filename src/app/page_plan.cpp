/*
 * Turns one PaintInput into a PagePlan: the page's normal image as background and an ordered list
 * of copy, fill, shade and text steps for the renderer. A Planner holds the input and appends
 * steps in painting order: the hovered entry of the page's own layout, its chosen or shaded
 * controls, the page's values, the shared frame and last the captions, so no image step covers a
 * caption. Which controls look chosen comes from the same PageControl rows and isOn test that the
 * keyboard walk uses, so both agree.
 */
#include "app/page_plan.h"

#include "app/hit_test.h"
#include "app/page_controls.h"
#include "app/ui_texts.h"
#include "config/advanced_hot_spots.h"
#include "config/colour_hot_spots.h"
#include "config/main_hot_spots.h"
#include "config/mouse_config.h"
#include "macro/macro_tables.h"
#include "protocol/command_set.h"
#include "skin/function_menu.h"
#include "skin/function_names.h"
#include "skin/skin_images.h"

#include <algorithm>
#include <array>

namespace zantor::app {
namespace {

using skin::SkinButton;
using skin::SpotLayout;

namespace ms = main_spots;
namespace as = advanced_spots;
namespace cs = colour_spots;

// A record button caption in one language: `idle` while no recording runs, `recording` while one
// does.
struct RecordCaption {
    std::string_view idle, recording;
};
constexpr RecordCaption kRecordKorean{"녹화", "멈춤"};
constexpr RecordCaption kRecordEnglish{"Record", "Stop"};
// The macro editor's title while a recording takes only the keys typed in the window.
constexpr std::string_view kWindowKeysKorean = "이 창에 입력한 키를 녹화하는 중";
constexpr std::string_view kWindowKeysEnglish = "Recording the keys typed in this window";

// Half-open bounds test: true for 0…count-1, so a count of 0 or less accepts nothing; inRange(3,
// 3) is false.
bool inRange(int value, int count) {
    return value >= 0 && value < count;
}

// Builds one plan per instance: run() moves plan_ out, so it is called once. It keeps references
// into the input, which must outlive it.
class Planner {
public:
    // The page's enum value indexes kPageImages; every later copy takes its pixels from this set's
    // over or down image.
    Planner(const PaintInput& input)
        : in_(input), c_(input.config), layout_(input.layout),
          images_(skin::kPageImages[std::size_t(input.state.page)]) {
        plan_.background = images_.normal;
        plan_.language = input.language;
    }

    // Hover goes first so that ownControls' down copy of a chosen entry lands over its over look
    // and the entry still reads as chosen while hovered.
    PagePlan run() {
        hovered();
        ownControls();
        switch (in_.state.page) {
        case Page::Main:
            mainPage();
            break;
        case Page::Advanced:
            advancedPage();
            break;
        case Page::Colour:
            colourPage();
            break;
        }
        sharedFrame();
        captions();
        return std::move(plan_);
    }

private:
    const SkinButton& main(int i) const { return layout_.mainButtons[std::size_t(i)]; }
    const SkinButton& advanced(int i) const { return layout_.advanceButtons[std::size_t(i)]; }
    const SkinButton& colour(int i) const { return layout_.colorButtons[std::size_t(i)]; }

    // Each step helper drops an empty rectangle, so a skin entry without one adds no step.
    void copy(std::string_view image, const skin::Rect& rect) {
        if (!rect.empty())
            plan_.ops.push_back({.kind = PaintOp::Kind::Copy, .rect = rect, .image = image});
    }
    void copy(std::string_view image, const SkinButton& button) { copy(image, button.rect()); }
    void fill(const skin::Rect& rect, ScreenColour colour) {
        if (!rect.empty())
            plan_.ops.push_back({.kind = PaintOp::Kind::Fill, .rect = rect, .colour = colour});
    }
    void shade(const skin::Rect& rect) {
        if (!rect.empty())
            plan_.ops.push_back({.kind = PaintOp::Kind::Shade, .rect = rect});
    }
    // An empty text is dropped too, so a caption the skin leaves blank adds no step.
    void text(PaintOp::Kind kind, const SkinButton& button, std::string text) {
        if (!text.empty() && !button.rect().empty())
            plan_.ops.push_back({.kind = kind, .rect = button.rect(), .text = std::move(text)});
    }

    // The hovered entry of the page's own layout, pressed or not.
    void hovered() {
        const SpotLayout layout = ownLayout(in_.state.page);
        const std::span<const SkinButton> table = buttonsOf(layout_, layout);
        const int hover = hoverIn(in_.state.hovers, layout);
        // A hover outside this layout's table draws nothing.
        if (!inRange(hover, int(table.size())))
            return;
        // Not pressed: the over look. Pressed: the down look, except on the advanced page's fire
        // slider, where advancedPage draws the down image only up to the fire time.
        if (!in_.state.buttonPressed)
            copy(images_.over, table[std::size_t(hover)]);
        else if (!(in_.state.page == Page::Advanced && hover == as::kFireSlider))
            copy(images_.down, table[std::size_t(hover)]);
    }

    // The page's own hot spots that are chosen or checked, from the down image; those that do
    // nothing now, shaded. A value a file put out of range lights nothing rather than a
    // neighbouring control.
    void ownControls() {
        // Only the page's own rows; the tabs and the rest of the frame are drawn by sharedFrame.
        for (const PageControl& row : pageWalk(in_.state.page).own) {
            const bool live = row.liveFor(c_);
            for (int i = 0; i < row.entries.count; ++i) {
                // clickAt turns a layout index into the command and argument isOn tests: a row
                // starting at entry 10 with offset 0 gives entry 12 argument 2; descending with
                // last entry 15, entry 12 gets 3.
                const SkinButton& b =
                    buttonsOf(layout_, row.layout)[std::size_t(row.entries.at(i))];
                // A row not live for the configuration is shaded and never drawn chosen, even when
                // its value matches.
                if (!live)
                    shade(b.rect());
                else if (row.drawnChosen && isOn(row.clickAt(row.entries.at(i)), in_))
                    copy(images_.down, b);
            }
        }
    }

    // The part of the mouse picture whose button's slot the pointer is over.
    void slotHighlight() {
        // The slot's position within kButtonSlots picks the mouse part: hover at
        // kButtonSlots.first + 2 highlights kMouseParts.at(2).
        const int hover = in_.state.hovers.main;
        if (ms::kButtonSlots.contains(hover))
            copy(images_.over, main(ms::kMouseParts.at(hover - ms::kButtonSlots.first)));
    }

    void mainPage() {
        slotHighlight();
        // Per DPI level: its swatch in the level's display colour, then its step bar lit from its
        // first cell through the configured one.
        for (int level = 0; level < kDpiLevelCount; ++level) {
            const ScreenColour colour = c_.dpiDisplayColour[std::size_t(level)];
            fill(main(ms::kDpiSwatches.at(level)).rect(), colour);
            // Each level owns kDpiStepCount consecutive entries of kStepCells, starting at level ×
            // kDpiStepCount. last is capped at the level's final cell so a stored cell past it
            // cannot light the next level's bar; a stored cell below first lights none.
            const int first = ms::kStepCells.at(kDpiStepCount * level);
            const int last =
                std::min(c_.dpiStepCell[std::size_t(level)], first + kDpiStepCount - 1);
            for (int cell = first; cell <= last; ++cell) {
                const SkinButton& b = main(cell);
                // Inset by 1 pixel at the left, right and top and reaching the bottom edge, so the
                // skin's top row and side columns of the cell stay visible.
                fill(skin::rectOf(b.x + 1, b.y + 1, b.width - 2, b.height - 1), colour);
            }
            slotHighlight();
        }
    }

    void advancedPage() {
        copy(images_.down, advanced(as::kEditorTitle));
        const SkinButton& slider = advanced(as::kFireSlider);
        // The clamped fire time lights the slider's down image in proportion from the left: a
        // 200-pixel slider at half kMaxFireTime lights 100 pixels. The product is taken in 64 bits
        // so width times fire time cannot overflow int.
        const int fire = std::clamp(c_.fireTime, 0, kMaxFireTime);
        copy(images_.down,
             skin::rectOf(slider.x, slider.y, int(std::int64_t{slider.width} * fire / kMaxFireTime),
                          slider.height));
    }

    void colourPage() {
        // previewPicture sends an off or out-of-range colour to kUnlitPreview, so the index into
        // kPreviewColourImages stays among the cycle colours.
        const int picture = previewPicture(in_.state.preview);
        copy(picture == kUnlitPreview ? skin::kPreviewOffImage
                                      : skin::kPreviewColourImages[std::size_t(picture)],
             colour(cs::kPreview));
    }

    void sharedFrame() {
        // For each frame entry the first match wins: the current configuration's button is always
        // down, then the hovered entry (down while pressed, else over), then any row isOn reports
        // chosen.
        const int hover = in_.state.hovers.main;
        // The frame with the web-site button, which is drawn on every page.
        for (int i = ms::kSharedFrame.first; i <= ms::kWebSite; ++i) {
            // Configuration 0 (a file without CurConfig) lights the entry before the first.
            if (i == ms::kConfigButtons.at(in_.currentConfig - 1))
                copy(images_.down, main(i));
            else if (i == hover)
                copy(in_.state.buttonPressed ? images_.down : images_.over, main(i));
            else if (const PageControl* row = controlAt(in_.state.page, SpotLayout::Main, i);
                     row && isOn(row->clickAt(i), in_))
                copy(images_.down, main(i)); // the tab of the page and the language
        }
    }

    // Caption indices run over the page's caption count: the first kSharedFrame.count belong to
    // the frame in the main layout; past them the advanced and colour pages read their own layout
    // at t - own, while the main page reads the main layout throughout. Button slots show the
    // function they hold, left-aligned so it is cut before the drop-down arrow.
    void captions() {
        const auto centred = PaintOp::Kind::Text;
        const int count = in_.state.page == Page::Main       ? ms::kCaptionCount
                          : in_.state.page == Page::Advanced ? as::kCaptionCount
                                                             : cs::kCaptionCount;
        // Past the shared frame, the captions of the page's own layout.
        const int own = ms::kSharedFrame.count;
        for (int t = 0; t < count; ++t) {
            if (in_.state.page == Page::Main && ms::kButtonSlots.contains(t))
                text(PaintOp::Kind::TextLeft, main(t), slotName(t - ms::kButtonSlots.first));
            else if (t == ms::kSave && in_.state.saved == PageState::Saved::Frame)
                text(centred, main(t), std::string(kSavedNote.of(in_.language)));
            else if (t < own || in_.state.page == Page::Main)
                text(centred, main(t), main(t).caption);
            else if (in_.state.page == Page::Colour)
                colourCaption(t - own);
            else
                advancedCaption(t - own);
        }
    }

    // The display name of the function configured for slot `button`, looked up among the skin's
    // function names and the user's macro names.
    std::string slotName(int button) const {
        return skin::functionDisplayName(c_.buttonFunction[std::size_t(button)],
                                         layout_.functionNames, skin::userMacroNames(in_.macros));
    }

    void colourCaption(int j) {
        // The DPI readout shows the resolution of the active level's step instead of the skin
        // caption.
        if (j == cs::kDpiReadout)
            text(PaintOp::Kind::Text, colour(j),
                 std::to_string(dpiDisplayNumber(c_.dpiStepIndex(c_.activeDpiLevel()))));
        else
            text(PaintOp::Kind::Text, colour(j), colour(j).caption);
    }

    void advancedCaption(int j) {
        std::string caption = advanced(j).caption;
        if (j == as::kRecord) {
            // Language 0 picks Korean; any other value picks English.
            const RecordCaption& names = in_.language == 0 ? kRecordKorean : kRecordEnglish;
            caption = in_.state.recording ? names.recording : names.idle;
        } else if (j == as::kEditorTitle && in_.state.recording && in_.state.keysFromWindowOnly) {
            caption = in_.language == 0 ? kWindowKeysKorean : kWindowKeysEnglish;
        } else if (j == as::kSaveMacros && in_.state.saved == PageState::Saved::Macros) {
            caption = kSavedNote.of(in_.language);
        } else if (j == as::kFireReadout) {
            // The readout shows the stored fire time as it is, while the slider bar draws it
            // clamped to 0…kMaxFireTime.
            caption = std::to_string(c_.fireTime) + "ms";
        }
        text(PaintOp::Kind::Text, advanced(j), std::move(caption));
    }

    const PaintInput& in_;
    const MouseConfig& c_;
    const skin::SkinLayout& layout_;
    const skin::PageImages& images_;
    PagePlan plan_;
};

} // namespace

// The unlit picture takes the index right after the last cycle colour, so previewPicture's results
// form the one range 0…kCycleColourCount.
static_assert(kUnlitPreview == kCycleColourCount, "the unlit picture follows the colours");

// Colour 3 with off false gives 3; colour 9, or any colour with off true, gives kUnlitPreview.
int previewPicture(PreviewLook look) {
    return look.off || !inRange(look.colour, kCycleColourCount) ? kUnlitPreview : look.colour;
}

int dpiDisplayNumber(int dpiStep) {
    return protocol::dpiStepResolution(dpiStep);
}

// A fresh Planner per call, so nothing carries over between paints.
PagePlan planPage(const PaintInput& input) {
    return Planner(input).run();
}

} // namespace zantor::app
