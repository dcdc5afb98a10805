/*
 * Builds the list of hot spots that keyboard focus and screen readers use, and moves focus through
 * it. pageSpots walks the PageControl rows in forEachControl's order, skips rows not live for the
 * configuration, and turns each entry with a rectangle into a PageSpot with role, name,
 * description, checked state, group and rectangle. Group numbers rise as rows are added, so each
 * group's spots are contiguous, and moveSpotFocus relies on that when it scans for a group's
 * bounds. hoversOf maps a spot back to the hover index of its layout.
 */
#include "app/page_spots.h"

#include "app/colour_words.h"
#include "app/page_controls.h"
#include "app/ui_texts.h"
#include "config/advanced_hot_spots.h"
#include "config/colour_hot_spots.h"
#include "config/main_hot_spots.h"
#include "config/mouse_config.h"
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
// The label for the colour page's lighting speeds when their row has none.
constexpr UiText kColourPageSpeed{"Speed", "속도"};
// The record button while a recording runs, and how a recording ends from the keyboard.
constexpr UiText kRecordingName{"Recording: stop", "녹화 중: 멈춤"};
// The record button's description while no recording runs; kRecordingHelp replaces it during one.
constexpr UiText kRecordIdleHelp{
    "Records the keys typed into the selected macro. Hold Escape for one second to stop.",
    "입력한 키를 선택한 매크로에 녹화합니다. 멈추려면 Esc를 1초 동안 누르십시오."};
constexpr UiText kRecordingHelp{
    "Recording: every key is recorded. Hold Escape for one second to stop; a short Escape is "
    "recorded.",
    "녹화 중: 모든 키가 녹화됩니다. 멈추려면 Esc를 1초 동안 누르십시오. 짧게 누른 Esc는 "
    "녹화됩니다."};

// Joins with one space, dropping an empty side: ("Speed", "Fast") gives "Speed Fast", ("", "Fast")
// gives "Fast".
std::string joined(const std::string& label, const std::string& caption) {
    return label.empty() ? caption : caption.empty() ? label : label + " " + caption;
}

// One pass per instance: run moves spots_ out. group_ starts at -1 so the first row that opens a
// group gets group 0.
class Collector {
public:
    explicit Collector(const PaintInput& in) : in_(in), c_(in.config), l_(in.layout) {}

    std::vector<PageSpot> run() {
        // Rows not live are left out whole, so the keyboard cannot reach them; the painter shades
        // them instead.
        forEachControl(in_.state.page, [&](const PageControl& row) {
            if (row.liveFor(c_))
                addRow(row);
        });
        return std::move(spots_);
    }

private:
    const skin::SkinButton& button(SpotLayout layout, int entry) const {
        return buttonsOf(l_, layout)[std::size_t(entry)];
    }
    std::string caption(SpotLayout layout, int entry) const {
        return button(layout, entry).caption;
    }
    std::string_view text(const UiText& t) const { return t.of(in_.language); }
    // Fills %1, then %2, in order: kDpiLevelName with 2 gives "DPI level 2" in English.
    std::string text(const UiText& t, int a) const { return qs(text(t)).arg(a).toStdString(); }
    std::string text(const UiText& t, int a, int b) const {
        return qs(text(t)).arg(a).arg(b).toStdString();
    }

    // "Saved" for the save button whose save just succeeded: a screen reader on it hears the
    // description change.
    std::string savedNote(PageState::Saved which) const {
        return in_.state.saved == which ? std::string(text(kSavedNote)) : std::string();
    }

    // Starts a new group for the spots added next.
    void group() { ++group_; }

    // A row opens a group unless it joins the one before; within it, entry i opens another when i
    // is a non-zero multiple of perGroup, so 7 entries with perGroup 3 make groups of 3, 3 and 1.
    void addRow(const PageControl& row) {
        if (!row.joins)
            group();
        for (int i = 0; i < row.entries.count; ++i) {
            if (row.perGroup > 0 && i > 0 && i % row.perGroup == 0)
                group();
            add(row, row.entries.at(i));
        }
        // The sort runs after the whole row is added and covers the current group, including
        // earlier rows joined into it.
        if (row.leftToRight)
            orderGroupLeftToRight();
    }

    void add(const PageControl& row, int entry) {
        const skin::Rect rect = button(row.layout, entry).rect();
        // An entry without a rectangle gets no spot, yet still counts in the perGroup split, which
        // goes by index.
        if (rect.empty())
            return;
        const Click click = row.clickAt(entry);
        // The spot's value stays 0 except on the fire slider, which carries the fire time set just
        // below.
        spots_.push_back(PageSpot{row.layout, entry, row.role, name(row, entry, click),
                                  description(click), isOn(click, in_), 0, group_, rect,
                                  row.toggle});
        if (click.command == Command::SetFireFromSlider)
            spots_.back().value = c_.fireTime;
    }

    // A spot's name says what it is for: its caption, after the caption of its row's label for
    // a row of choices; the hot spots the skin writes no caption for have names of their own.
    std::string name(const PageControl& row, int entry, const Click& click) const {
        // Arguments are 0-based and levels are named from 1: SelectDpiLevel's argument 0 is named
        // "DPI level 1".
        const int a = click.argument;
        const std::string label = row.label < 0 ? std::string() : caption(row.layout, row.label);
        switch (click.command) {
        case Command::FunctionMenu:
            return caption(SpotLayout::Main, ms::kButtonLabels.at(a));
        case Command::SelectDpiLevel:
            return text(kDpiLevelName, a + 1);
        case Command::ToggleDpiEnabled:
            return text(kDpiOnName, a + 1);
        case Command::ChooseDpiColour:
            return text(kDpiColourName, a + 1);
        case Command::SetDpiStep:
            // The argument packs level and step: argument kDpiStepCount + 2 names level 2 at the
            // resolution of step 2.
            return text(kDpiStepName, a / kDpiStepCount + 1, dpiDisplayNumber(a % kDpiStepCount));
        case Command::ToggleCycleColour:
            return caption(SpotLayout::Colour, cs::kColourNames.at(a));
        case Command::SetFireFromSlider:
            return label;
        case Command::StepFireTime:
            return joined(label, std::string(text(a > 0 ? kFireUpName : kFireDownName)));
        case Command::SetLedCycleTime:
            return joined(label.empty() ? std::string(text(kColourPageSpeed)) : label,
                          caption(row.layout, entry));
        case Command::Minimise:
            return std::string(text(kMinimiseName));
        case Command::CloseToTray:
            return std::string(text(kCloseName));
        case Command::MacroEditor:
            // While recording, the record button is named for stopping, so the name says what a
            // press does now.
            if (a == as::kRecord && in_.state.recording)
                return std::string(text(kRecordingName));
            break;
        default:
            break;
        }
        return joined(label, caption(row.layout, entry));
    }

    // What a spot holds now: a button's function, a swatch's colour, the fire interval, how a
    // recording starts or ends, "Saved" on a save button.
    std::string description(const Click& click) const {
        // Only functions, colours, the fire time, the record button and the two save buttons have
        // a description; all else gets an empty one.
        const int a = click.argument;
        switch (click.command) {
        case Command::FunctionMenu:
            return skin::functionDisplayName(c_.buttonFunction[std::size_t(a)], l_.functionNames,
                                             skin::userMacroNames(in_.macros));
        case Command::ChooseDpiColour:
            return spokenColour(c_.dpiDisplayColour[std::size_t(a)], in_.language);
        case Command::SetFireFromSlider:
            return std::to_string(c_.fireTime) + "ms";
        case Command::Save:
            return savedNote(PageState::Saved::Frame);
        case Command::MacroEditor:
            if (a == as::kRecord)
                return std::string(text(in_.state.recording ? kRecordingHelp : kRecordIdleHelp));
            if (a == as::kSaveMacros)
                return savedNote(PageState::Saved::Macros);
            return {};
        default:
            return {};
        }
    }

    // The spots of the current group in the order the page shows them, left to right, so that
    // the arrow keys go the way they point.
    void orderGroupLeftToRight() {
        // The current group's spots are the tail of spots_, so the sort runs from its first spot
        // to the end; stable_sort keeps row order for equal left edges.
        const auto first = std::find_if(spots_.begin(), spots_.end(),
                                        [&](const PageSpot& s) { return s.group == group_; });
        std::stable_sort(first, spots_.end(), [](const PageSpot& a, const PageSpot& b) {
            return a.rect.left < b.rect.left;
        });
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

// Only the spot's own layout gets its entry; the other fields keep Hovers' defaults.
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
    // Focus outside the list, none yet or past a list that shrank, enters at the end for backward
    // moves and at the start for forward ones.
    if (current < 0 || current >= n)
        return move == SpotMove::PreviousGroup || move == SpotMove::Previous ? n - 1 : 0;
    const int group = spots[std::size_t(current)].group;
    // The first run of spots in group g as half-open [first, end); since groups are contiguous
    // that run is the whole group.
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
        // Previous steps by size - 1, one back modulo size: in group [4, 7) with focus on 4, 4 +
        // (0 + 2) % 3 = 6, the group's last spot.
        const int step = move == SpotMove::Next ? 1 : size - 1;
        return first + (current - first + step) % size;
    }
    case SpotMove::NextGroup:
    case SpotMove::PreviousGroup: {
        int i = current;
        // Next group: the spot after the current group's last, wrapping to 0 at the end. Previous
        // group: the spot before this group's first, wrapping to the last spot; that spot's group
        // is the one landed in.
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
        // Only a checked radio button draws focus; a checked checkbox does not.
        for (int j = first; j < end; ++j)
            if (spots[std::size_t(j)].role == SpotRole::RadioButton &&
                spots[std::size_t(j)].checked)
                return j;
        return first;
    }
    }
    // Reached only for a value outside SpotMove; focus stays where it is.
    return current;
}

} // namespace zantor::app
