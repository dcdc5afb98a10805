#include "app/page_spots.h"

#include "app/colour_words.h"
#include "app/ui_texts.h"
#include "config/advanced_hot_spots.h"
#include "config/colour_hot_spots.h"
#include "config/main_hot_spots.h"
#include "config/mouse_config.h"
#include "macro/macro_tables.h"
#include "skin/function_menu.h"
#include "skin/function_names.h"

#include <algorithm>
#include <array>

namespace zantor::app {
namespace {

namespace ms = main_spots;
namespace as = advanced_spots;
namespace cs = colour_spots;

// Names of hot spots the skin writes no caption for. %1 is a DPI level, %2 a resolution.
constexpr UiText kMinimiseName{"Minimise", "최소화"};
constexpr UiText kCloseName{"Close to tray", "트레이로 닫기"};
constexpr UiText kDpiLevelName{"DPI level %1", "DPI 레벨 %1"};
constexpr UiText kDpiColourName{"Colour of DPI level %1", "DPI 레벨 %1 색상"};
constexpr UiText kDpiOnName{"DPI level %1 on", "DPI 레벨 %1 사용"};
constexpr UiText kDpiStepName{"Level %1: %2 DPI", "레벨 %1: %2 DPI"};
constexpr UiText kFireUpName{"Longer", "늘리기"};
constexpr UiText kFireDownName{"Shorter", "줄이기"};
constexpr UiText kColourPageSpeed{"Speed", "속도"};
// The record button while a recording runs, and how a recording ends from the keyboard.
constexpr UiText kRecordingName{"Recording: stop", "녹화 중: 멈춤"};
constexpr UiText kRecordIdleHelp{
    "Records the keys typed into the selected macro. Hold Escape for one second to stop.",
    "입력한 키를 선택한 매크로에 녹화합니다. 멈추려면 Esc를 1초 동안 누르십시오."};
constexpr UiText kRecordingHelp{
    "Recording: every key is recorded. Hold Escape for one second to stop; a short Escape is "
    "recorded.",
    "녹화 중: 모든 키가 녹화됩니다. 멈추려면 Esc를 1초 동안 누르십시오. 짧게 누른 Esc는 "
    "녹화됩니다."};

std::string joined(const std::string& label, const std::string& caption) {
    return label.empty() ? caption : caption.empty() ? label : label + " " + caption;
}

class Collector {
public:
    explicit Collector(const PaintInput& in) : in_(in), c_(in.config), l_(in.layout) {}

    std::vector<PageSpot> run() {
        tabs();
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
        frame();
        return std::move(spots_);
    }

private:
    const skin::SkinButton& button(SpotLayout layout, int entry) const {
        switch (layout) {
        case SpotLayout::Advanced:
            return l_.advanceButtons[std::size_t(entry)];
        case SpotLayout::Colour:
            return l_.colorButtons[std::size_t(entry)];
        default:
            return l_.mainButtons[std::size_t(entry)];
        }
    }
    std::string caption(SpotLayout layout, int entry) const {
        return button(layout, entry).caption;
    }
    std::string mainCaption(int entry) const { return caption(SpotLayout::Main, entry); }
    std::string_view text(const UiText& t) const { return t.of(in_.language); }
    std::string text(const UiText& t, int a) const { return qs(text(t)).arg(a).toStdString(); }
    std::string text(const UiText& t, int a, int b) const {
        return qs(text(t)).arg(a).arg(b).toStdString();
    }

    // "Saved" for the save button whose save just succeeded: a screen reader on it hears the
    // description change.
    std::string savedNote(bool saveButton, PageState::Saved which) const {
        return saveButton && in_.state.saved == which ? std::string(text(kSavedNote))
                                                      : std::string();
    }

    // Starts a new group for the spots added next.
    void group() { ++group_; }
    void add(SpotLayout layout, int entry, SpotRole role, std::string name, bool checked = false,
             std::string description = {}) {
        const skin::Rect rect = button(layout, entry).rect();
        if (rect.empty())
            return;
        spots_.push_back(PageSpot{layout, entry, role, std::move(name), std::move(description),
                                  checked, 0, group_, rect});
    }
    void addMain(int entry, SpotRole role, std::string name, bool checked = false) {
        add(SpotLayout::Main, entry, role, std::move(name), checked);
    }
    // A row of choices named "<label> <caption>", `chosen` (0-based) checked.
    void choices(SpotLayout layout, SpotRange row, int label, int chosen, bool descending = false) {
        group();
        for (int i = 0; i < row.count; ++i) {
            const int entry = row.at(i);
            const int value = descending ? row.count - 1 - i : i;
            add(layout, entry, SpotRole::RadioButton,
                joined(caption(layout, label), caption(layout, entry)), value == chosen);
        }
    }

    void tabs() {
        group();
        constexpr std::array kTabs{ms::kMainTab, ms::kAdvancedTab, ms::kColourTab};
        for (std::size_t i = 0; i < kTabs.size(); ++i)
            addMain(kTabs[i], SpotRole::RadioButton, mainCaption(kTabs[i]),
                    std::size_t(in_.state.page) == i);
    }

    void mainPage() {
        const auto macros = skin::userMacroNames(in_.macros);
        for (int b = 0; b < ms::kButtonSlots.count; ++b) {
            group();
            add(SpotLayout::Main, ms::kButtonSlots.at(b), SpotRole::Button,
                mainCaption(ms::kButtonLabels.at(b)), false,
                skin::functionDisplayName(c_.buttonFunction[std::size_t(b)], l_.functionNames,
                                          macros));
        }
        choices(SpotLayout::Main, ms::kWheelChoices, ms::kWheelLabel, c_.wheelStatus == 0 ? 0 : 1);
        group();
        for (int level = 0; level < kDpiLevelCount; ++level)
            addMain(ms::kDpiLevelSelectors.at(level), SpotRole::RadioButton,
                    text(kDpiLevelName, level + 1), level == c_.activeDpiLevel());
        group();
        for (int level = 0; level < kDpiLevelCount; ++level)
            addMain(ms::kDpiEnableMarks.at(level), SpotRole::CheckBox, text(kDpiOnName, level + 1),
                    c_.dpiEnabled[std::size_t(level)]);
        group();
        // A swatch says the colour it shows.
        for (int level = 0; level < kDpiLevelCount; ++level)
            add(SpotLayout::Main, ms::kDpiSwatches.at(level), SpotRole::Button,
                text(kDpiColourName, level + 1), false,
                spokenColour(c_.dpiDisplayColour[std::size_t(level)], in_.language));
        for (int level = 0; level < kDpiLevelCount; ++level) {
            group();
            for (int step = 0; step < kDpiStepCount; ++step)
                addMain(ms::kStepCells.at(kDpiStepCount * level + step), SpotRole::RadioButton,
                        text(kDpiStepName, level + 1, dpiDisplayNumber(step)),
                        step == c_.dpiStepIndex(level));
        }
    }

    void advancedPage() {
        constexpr SpotLayout kA = SpotLayout::Advanced;
        for (int entry = as::kImportMacros; entry <= as::kSaveMacros; ++entry) {
            group();
            if (entry == as::kRecord)
                recordButton();
            else
                add(kA, entry, SpotRole::Button, caption(kA, entry), false,
                    savedNote(entry == as::kSaveMacros, PageState::Saved::Macros));
        }
        int mode = 0;
        const auto selected = in_.macros.selectedMacro;
        if (selected >= 0 && selected < int(macro::MAX_USER_MACROS))
            mode = in_.macros.userMacros[std::size_t(selected)].mode;
        group();
        add(kA, as::kRepeatCountMode, SpotRole::CheckBox, caption(kA, as::kRepeatCountMode),
            (mode & macro::MACRO_REPEAT) != 0);
        add(kA, as::kRepeatWhileHeldMode, SpotRole::CheckBox, caption(kA, as::kRepeatWhileHeldMode),
            (mode & macro::MACRO_WHILE_HELD) != 0);
        choices(kA, as::kPointerSpeeds, as::kPointerSpeedLabel, c_.pointerSpeed);
        choices(kA, as::kWheelSpeeds, as::kWheelSpeedLabel, c_.wheelSpeed);
        group();
        const std::string fire = caption(kA, as::kFireLabel);
        add(kA, as::kFireSlider, SpotRole::Slider, fire, false, std::to_string(c_.fireTime) + "ms");
        if (!spots_.empty() && spots_.back().entry == as::kFireSlider)
            spots_.back().value = c_.fireTime;
        // The arrow keys move the slider: the buttons beside it are a group of their own.
        group();
        add(kA, as::kFireDown, SpotRole::Button, joined(fire, std::string(text(kFireDownName))));
        add(kA, as::kFireUp, SpotRole::Button, joined(fire, std::string(text(kFireUpName))));
        choices(kA, as::kPollingRates, as::kPollingRateLabel, c_.pollingRate);
    }

    void recordButton() {
        constexpr SpotLayout kA = SpotLayout::Advanced;
        const bool recording = in_.state.recording;
        add(kA, as::kRecord, SpotRole::Button,
            recording ? std::string(text(kRecordingName)) : caption(kA, as::kRecord), recording,
            std::string(text(recording ? kRecordingHelp : kRecordIdleHelp)));
        if (!spots_.empty() && spots_.back().entry == as::kRecord)
            spots_.back().toggle = true;
    }

    // The spots of the current group in the order the page shows them, left to right, so that
    // the arrow keys go the way they point.
    void orderGroupLeftToRight() {
        const auto first = std::find_if(spots_.begin(), spots_.end(),
                                        [&](const PageSpot& s) { return s.group == group_; });
        std::stable_sort(first, spots_.end(), [](const PageSpot& a, const PageSpot& b) {
            return a.rect.left < b.rect.left;
        });
    }

    void colourPage() {
        constexpr SpotLayout kC = SpotLayout::Colour;
        choices(kC, cs::kLedTypes, cs::kEffectLabel, c_.ledType);
        if (c_.ledType <= 1) {
            group();
            for (int i = 0; i < cs::kLedSpeeds.count; ++i) {
                const int entry = cs::kLedSpeeds.at(i);
                std::string label = caption(kC, cs::kSpeedLabel);
                add(kC, entry, SpotRole::RadioButton,
                    joined(label.empty() ? std::string(text(kColourPageSpeed)) : label,
                           caption(kC, entry)),
                    cs::kLedSpeeds.last() - entry == c_.ledCycleTime);
            }
            orderGroupLeftToRight();
        }
        group();
        for (int i = 0; i < cs::kCycleColours.count; ++i)
            add(kC, cs::kCycleColours.at(i), SpotRole::CheckBox,
                caption(kC, cs::kColourNames.at(i)), c_.cycleColourOn[std::size_t(i)] != 0);
    }

    void frame() {
        group();
        for (int n = 0; n < ms::kConfigButtons.count; ++n)
            addMain(ms::kConfigButtons.at(n), SpotRole::RadioButton,
                    mainCaption(ms::kConfigButtons.at(n)), in_.currentConfig == n + 1);
        for (const int entry : {ms::kImportConfig, ms::kExportConfig, ms::kFactoryReset}) {
            group();
            addMain(entry, SpotRole::Button, mainCaption(entry));
        }
        group();
        for (int i = 0; i < ms::kLanguageButtons.count; ++i)
            addMain(ms::kLanguageButtons.at(i), SpotRole::RadioButton,
                    mainCaption(ms::kLanguageButtons.at(i)), in_.language == i);
        if (in_.state.page == Page::Main) {
            group();
            addMain(ms::kWebSite, SpotRole::Button, mainCaption(ms::kWebSite));
        }
        for (const int entry : {ms::kSendToTray, ms::kSave, ms::kApply}) {
            group();
            add(SpotLayout::Main, entry, SpotRole::Button, mainCaption(entry), false,
                savedNote(entry == ms::kSave, PageState::Saved::Frame));
        }
        group();
        addMain(ms::kMinimise, SpotRole::Button, std::string(text(kMinimiseName)));
        group();
        addMain(ms::kCloseToTray, SpotRole::Button, std::string(text(kCloseName)));
    }

    const PaintInput& in_;
    const MouseConfig& c_;
    const skin::SkinLayout& l_;
    std::vector<PageSpot> spots_;
    int group_ = -1;
};

} // namespace

std::vector<PageSpot> pageSpots(const PaintInput& input) {
    return Collector(input).run();
}

Hovers hoversOf(const PageSpot& spot) {
    Hovers hovers;
    switch (spot.layout) {
    case SpotLayout::Main:
        hovers.main = spot.entry;
        break;
    case SpotLayout::Advanced:
        hovers.advanced = spot.entry;
        break;
    case SpotLayout::Colour:
        hovers.colour = spot.entry;
        break;
    }
    return hovers;
}

int moveSpotFocus(const std::vector<PageSpot>& spots, int current, SpotMove move) {
    const int n = int(spots.size());
    if (n == 0)
        return -1;
    if (current < 0 || current >= n)
        return move == SpotMove::PreviousGroup || move == SpotMove::Previous ? n - 1 : 0;
    const int group = spots[std::size_t(current)].group;
    const auto groupBounds = [&](int g) {
        int first = 0;
        while (first < n && spots[std::size_t(first)].group != g)
            ++first;
        int end = first;
        while (end < n && spots[std::size_t(end)].group == g)
            ++end;
        return std::pair{first, end};
    };
    switch (move) {
    case SpotMove::Next:
    case SpotMove::Previous: {
        const auto [first, end] = groupBounds(group);
        const int size = end - first;
        const int step = move == SpotMove::Next ? 1 : size - 1;
        return first + (current - first + step) % size;
    }
    case SpotMove::NextGroup:
    case SpotMove::PreviousGroup: {
        int i = current;
        if (move == SpotMove::NextGroup) {
            while (i < n && spots[std::size_t(i)].group == group)
                ++i;
            if (i == n)
                i = 0;
        } else {
            const int first = groupBounds(group).first;
            i = first == 0 ? n - 1 : first - 1;
        }
        // Land on the chosen radio button of the group, or its first spot.
        const auto [first, end] = groupBounds(spots[std::size_t(i)].group);
        for (int j = first; j < end; ++j)
            if (spots[std::size_t(j)].role == SpotRole::RadioButton &&
                spots[std::size_t(j)].checked)
                return j;
        return first;
    }
    }
    return current;
}

} // namespace zantor::app
