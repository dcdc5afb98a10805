#include "app/page_plan.h"

#include "app/hit_test.h"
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

namespace ms = main_spots;
namespace as = advanced_spots;
namespace cs = colour_spots;

constexpr std::array<int, 3> kTabOfPage{ms::kMainTab, ms::kAdvancedTab, ms::kColourTab};

struct RecordCaption {
    std::string_view idle, recording;
};
constexpr RecordCaption kRecordKorean{"녹화", "멈춤"};
constexpr RecordCaption kRecordEnglish{"Record", "Stop"};
// The macro editor's title while a recording takes only the keys typed in the window.
constexpr std::string_view kWindowKeysKorean = "이 창에 입력한 키를 녹화하는 중";
constexpr std::string_view kWindowKeysEnglish = "Recording the keys typed in this window";

bool inRange(int value, int count) {
    return value >= 0 && value < count;
}

class Planner {
public:
    Planner(const PaintInput& input)
        : in_(input), c_(input.config), layout_(input.layout),
          images_(skin::kPageImages[std::size_t(input.state.page)]) {
        plan_.background = images_.normal;
        plan_.language = input.language;
    }

    PagePlan run() {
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
    void text(PaintOp::Kind kind, const SkinButton& button, std::string text) {
        if (!text.empty() && !button.rect().empty())
            plan_.ops.push_back({.kind = kind, .rect = button.rect(), .text = std::move(text)});
    }

    // The hovered entry of the page's own layout, pressed or not.
    void hovered(std::span<const SkinButton> table, int hover) {
        if (!inRange(hover, int(table.size())))
            return;
        if (!in_.state.buttonPressed)
            copy(images_.over, table[std::size_t(hover)]);
        else if (!(in_.state.page == Page::Advanced && hover == as::kFireSlider))
            copy(images_.down, table[std::size_t(hover)]);
    }

    // The chosen one of a row of choices; a value a file put out of range lights nothing rather
    // than a neighbouring control.
    void advancedChoice(SpotRange choices, int value) {
        if (inRange(value, choices.count))
            copy(images_.down, advanced(choices.at(value)));
    }

    // The part of the mouse picture whose button's slot the pointer is over.
    void slotHighlight() {
        const int hover = in_.state.hovers.main;
        if (ms::kButtonSlots.contains(hover))
            copy(images_.over, main(ms::kMouseParts.at(hover - ms::kButtonSlots.first)));
    }

    void mainPage() {
        hovered(layout_.mainButtons, in_.state.hovers.main);
        copy(images_.down, main(ms::kDpiLevelSelectors.at(c_.activeDpiLevel())));
        slotHighlight();
        for (int level = 0; level < kDpiLevelCount; ++level) {
            const ScreenColour colour = c_.dpiDisplayColour[std::size_t(level)];
            fill(main(ms::kDpiSwatches.at(level)).rect(), colour);
            const int first = ms::kStepCells.at(kDpiStepCount * level);
            const int last =
                std::min(c_.dpiStepCell[std::size_t(level)], first + kDpiStepCount - 1);
            for (int cell = first; cell <= last; ++cell) {
                const SkinButton& b = main(cell);
                fill(skin::rectOf(b.x + 1, b.y + 1, b.width - 2, b.height - 1), colour);
            }
            if (c_.dpiEnabled[std::size_t(level)])
                copy(images_.down, main(ms::kDpiEnableMarks.at(level)));
            slotHighlight();
        }
        copy(images_.down, main(ms::kWheelChoices.at(c_.wheelStatus == 0 ? 0 : 1)));
    }

    void advancedPage() {
        hovered(layout_.advanceButtons, in_.state.hovers.advanced);
        if (in_.state.recording)
            copy(images_.down, advanced(as::kRecord));
        advancedChoice(as::kPointerSpeeds, c_.pointerSpeed);
        advancedChoice(as::kWheelSpeeds, c_.wheelSpeed);
        advancedChoice(as::kPollingRates, c_.pollingRate);
        copy(images_.down, advanced(as::kEditorTitle));
        const SkinButton& slider = advanced(as::kFireSlider);
        const int fire = std::clamp(c_.fireTime, 0, kMaxFireTime);
        copy(images_.down,
             skin::rectOf(slider.x, slider.y, int(std::int64_t{slider.width} * fire / kMaxFireTime),
                          slider.height));
        const auto selected = in_.macros.selectedMacro;
        if (inRange(selected, int(macro::MAX_USER_MACROS))) {
            const auto mode = in_.macros.userMacros[std::size_t(selected)].mode;
            if (mode & macro::MACRO_WHILE_HELD)
                copy(images_.down, advanced(as::kRepeatWhileHeldMode));
            if (mode & macro::MACRO_REPEAT)
                copy(images_.down, advanced(as::kRepeatCountMode));
        }
    }

    void colourPage() {
        hovered(layout_.colorButtons, in_.state.hovers.colour);
        if (inRange(c_.ledType, cs::kLedTypes.count))
            copy(images_.down, colour(cs::kLedTypes.at(c_.ledType)));
        if (c_.ledType <= 1 && inRange(c_.ledCycleTime, cs::kLedSpeeds.count))
            copy(images_.down, colour(cs::kLedSpeeds.last() - c_.ledCycleTime));
        // Steady and off have no speed: its buttons do not react then.
        if (c_.ledType > 1)
            for (int i = cs::kLedSpeeds.first; i <= cs::kLedSpeeds.last(); ++i)
                shade(colour(i).rect());
        for (int i = 0; i < kCycleColourCount; ++i)
            if (c_.cycleColourOn[std::size_t(i)])
                copy(images_.down, colour(cs::kCycleColours.at(i)));
        const int picture = previewPicture(in_.state.preview);
        copy(picture == kUnlitPreview ? skin::kPreviewOffImage
                                      : skin::kPreviewColourImages[std::size_t(picture)],
             colour(cs::kPreview));
    }

    void sharedFrame() {
        const int tab = kTabOfPage[std::size_t(in_.state.page)];
        const int hover = in_.state.hovers.main;
        // The frame with the web-site button, which is drawn on every page.
        for (int i = ms::kSharedFrame.first; i <= ms::kWebSite; ++i) {
            // Configuration 0 (a file without CurConfig) lights the entry before the first.
            if (i == ms::kConfigButtons.at(in_.currentConfig - 1))
                copy(images_.down, main(i));
            else if (i == hover)
                copy(in_.state.buttonPressed ? images_.down : images_.over, main(i));
            else if (i == tab || (ms::kLanguageButtons.contains(i) &&
                                  i == ms::kLanguageButtons.at(in_.language)))
                copy(images_.down, main(i));
        }
    }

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

    std::string slotName(int button) const {
        return skin::functionDisplayName(c_.buttonFunction[std::size_t(button)],
                                         layout_.functionNames, skin::userMacroNames(in_.macros));
    }

    void colourCaption(int j) {
        if (j == cs::kDpiReadout)
            text(PaintOp::Kind::Text, colour(j),
                 std::to_string(dpiDisplayNumber(c_.dpiStepIndex(c_.activeDpiLevel()))));
        else
            text(PaintOp::Kind::Text, colour(j), colour(j).caption);
    }

    void advancedCaption(int j) {
        std::string caption = advanced(j).caption;
        if (j == as::kRecord) {
            const RecordCaption& names = in_.language == 0 ? kRecordKorean : kRecordEnglish;
            caption = in_.state.recording ? names.recording : names.idle;
        } else if (j == as::kEditorTitle && in_.state.recording && in_.state.keysFromWindowOnly) {
            caption = in_.language == 0 ? kWindowKeysKorean : kWindowKeysEnglish;
        } else if (j == as::kSaveMacros && in_.state.saved == PageState::Saved::Macros) {
            caption = kSavedNote.of(in_.language);
        } else if (j == as::kFireReadout) {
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

static_assert(kUnlitPreview == kCycleColourCount, "the unlit picture follows the colours");

int previewPicture(PreviewLook look) {
    return look.off || !inRange(look.colour, kCycleColourCount) ? kUnlitPreview : look.colour;
}

int dpiDisplayNumber(int dpiStep) {
    return protocol::dpiStepResolution(dpiStep);
}

PagePlan planPage(const PaintInput& input) {
    return Planner(input).run();
}

} // namespace zantor::app
