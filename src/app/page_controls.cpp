/*
 * Declares, as constexpr tables, the clickable controls of the three pages and of the frame they
 * share: each row gives a layout, a run of hot-spot entries, a role and a command, plus flags for
 * grouping, acting on release and being live. pageWalk joins the tab row, one page's own rows and
 * the frame, and a compile-time check keeps any entry from lying in two rows of one walk. isOn
 * reads the mouse config, the editor's state and the macros to tell whether a control is on, and
 * controlAt finds the row that owns an entry. Small lookups give a page's tab command and layout
 * and a layout's hover and skin buttons.
 */
#include "app/page_controls.h"

#include "config/advanced_hot_spots.h"
#include "config/colour_hot_spots.h"
#include "config/main_hot_spots.h"
#include "config/mouse_config.h"
#include "macro/macro_tables.h"

#include <array>

namespace zantor::app {
namespace {

namespace ms = main_spots;
namespace as = advanced_spots;
namespace cs = colour_spots;

using skin::SpotLayout;
using skin::SpotRole;

constexpr SpotLayout kMain = SpotLayout::Main;
constexpr SpotLayout kAdvanced = SpotLayout::Advanced;
constexpr SpotLayout kColour = SpotLayout::Colour;

// A run of a single entry: SpotRange holds a first entry and a count, as in the {first, count}
// runs of the tables.
constexpr SpotRange one(int entry) {
    return SpotRange{entry, 1};
}

// Steady and off have no speed: the speed choices do nothing then.
constexpr bool lightingHasSpeed(const MouseConfig& config) {
    // The speed row's live test: any ledType above 1 leaves the speed choices inert.
    return config.ledType <= 1;
}

// clang-format off
constexpr std::array kTabs{
    PageControl{.layout = kMain, .entries = one(ms::kMainTab), .role = SpotRole::RadioButton,
                .command = Command::ShowMain},
    PageControl{.layout = kMain, .entries = one(ms::kAdvancedTab), .role = SpotRole::RadioButton,
                .command = Command::ShowAdvanced, .joins = true},
    PageControl{.layout = kMain, .entries = one(ms::kColourTab), .role = SpotRole::RadioButton,
                .command = Command::ShowColour, .joins = true},
};

// perGroup splits a row's entries into groups of that many: each button slot stands alone, and
// each group of step cells is one DPI level's row.
constexpr std::array kMainPage{
    PageControl{.layout = kMain, .entries = ms::kButtonSlots, .command = Command::FunctionMenu,
                .perGroup = 1},
    PageControl{.layout = kMain, .entries = ms::kWheelChoices, .role = SpotRole::RadioButton,
                .command = Command::SetWheelStatus, .label = ms::kWheelLabel},
    PageControl{.layout = kMain, .entries = ms::kDpiLevelSelectors, .role = SpotRole::RadioButton,
                .command = Command::SelectDpiLevel},
    PageControl{.layout = kMain, .entries = ms::kDpiEnableMarks, .role = SpotRole::CheckBox,
                .command = Command::ToggleDpiEnabled},
    PageControl{.layout = kMain, .entries = ms::kDpiSwatches, .command = Command::ChooseDpiColour},
    // A row of twelve steps for each DPI level, drawn as a bar up to the chosen step.
    PageControl{.layout = kMain, .entries = ms::kStepCells, .role = SpotRole::RadioButton,
                .command = Command::SetDpiStep, .perGroup = kDpiStepCount, .drawnChosen = false},
};

// The macro editor's commands have the hot spot itself as their argument.
constexpr std::array kAdvancedPage{
    PageControl{.layout = kAdvanced, .entries = {as::kImportMacros, as::kRecord - as::kImportMacros},
                .command = Command::MacroEditor, .offset = as::kImportMacros, .perGroup = 1},
    PageControl{.layout = kAdvanced, .entries = one(as::kRecord), .command = Command::MacroEditor,
                .offset = as::kRecord, .toggle = true},
    PageControl{.layout = kAdvanced, .entries = one(as::kSaveMacros),
                .command = Command::MacroEditor, .offset = as::kSaveMacros},
    PageControl{.layout = kAdvanced, .entries = {as::kRepeatCountMode, 2},
                .role = SpotRole::CheckBox, .command = Command::MacroEditor,
                .offset = as::kRepeatCountMode},
    PageControl{.layout = kAdvanced, .entries = as::kPointerSpeeds, .role = SpotRole::RadioButton,
                .command = Command::SetPointerSpeed, .label = as::kPointerSpeedLabel},
    PageControl{.layout = kAdvanced, .entries = as::kWheelSpeeds, .role = SpotRole::RadioButton,
                .command = Command::SetWheelSpeed, .label = as::kWheelSpeedLabel},
    PageControl{.layout = kAdvanced, .entries = one(as::kFireSlider), .role = SpotRole::Slider,
                .command = Command::SetFireFromSlider, .label = as::kFireLabel},
    // The arrow keys move the slider: the buttons beside it are a group of their own.
    PageControl{.layout = kAdvanced, .entries = one(as::kFireDown),
                .command = Command::StepFireTime, .offset = -1, .label = as::kFireLabel},
    PageControl{.layout = kAdvanced, .entries = one(as::kFireUp), .command = Command::StepFireTime,
                .offset = 1, .joins = true, .label = as::kFireLabel},
    PageControl{.layout = kAdvanced, .entries = as::kPollingRates, .role = SpotRole::RadioButton,
                .command = Command::SetPollingRate, .label = as::kPollingRateLabel},
};

// The speed row runs descending and is live only while lightingHasSpeed holds for the config; the
// other two rows are always live.
constexpr std::array kColourPage{
    PageControl{.layout = kColour, .entries = cs::kLedTypes, .role = SpotRole::RadioButton,
                .command = Command::SetLedType, .label = cs::kEffectLabel},
    // The fastest speed, 5, first.
    PageControl{.layout = kColour, .entries = cs::kLedSpeeds, .role = SpotRole::RadioButton,
                .command = Command::SetLedCycleTime, .descending = true, .label = cs::kSpeedLabel,
                .leftToRight = true, .live = lightingHasSpeed},
    PageControl{.layout = kColour, .entries = cs::kCycleColours, .role = SpotRole::CheckBox,
                .command = Command::ToggleCycleColour},
};

// The shared frame's commands act on release.
constexpr std::array kFrame{
    PageControl{.layout = kMain, .entries = ms::kConfigButtons, .role = SpotRole::RadioButton,
                .command = Command::ChooseConfig, .offset = 1, .onRelease = true},
    PageControl{.layout = kMain, .entries = one(ms::kImportConfig), .command = Command::Import,
                .onRelease = true},
    PageControl{.layout = kMain, .entries = one(ms::kExportConfig), .command = Command::Export,
                .onRelease = true},
    PageControl{.layout = kMain, .entries = one(ms::kFactoryReset),
                .command = Command::FactoryReset, .onRelease = true},
    PageControl{.layout = kMain, .entries = ms::kLanguageButtons, .role = SpotRole::RadioButton,
                .command = Command::SetLanguage, .onRelease = true},
    // Drawn with the frame on every page, but live only on the main page.
    PageControl{.layout = kMain, .entries = one(ms::kWebSite), .command = Command::OpenWebSite,
                .onRelease = true, .pages = 1 << int(Page::Main)},
    PageControl{.layout = kMain, .entries = one(ms::kSendToTray), .command = Command::SendToTray,
                .onRelease = true},
    PageControl{.layout = kMain, .entries = one(ms::kSave), .command = Command::Save,
                .onRelease = true},
    PageControl{.layout = kMain, .entries = one(ms::kApply), .command = Command::Apply,
                .onRelease = true},
    PageControl{.layout = kMain, .entries = one(ms::kMinimise), .command = Command::Minimise,
                .onRelease = true},
    PageControl{.layout = kMain, .entries = one(ms::kCloseToTray), .command = Command::CloseToTray,
                .onRelease = true},
};
// clang-format on

constexpr std::array<std::span<const PageControl>, 3> kOwn{kMainPage, kAdvancedPage, kColourPage};

// An entry in two rows of a page would be clicked as one and reached as the other.
constexpr bool rowsApart(std::span<const PageControl> page) {
    // Every pair of rows from tabs, page and frame is checked once (q starts at p). Two rows of
    // one layout overlap when each starts before the other ends: runs [3,5) and [4,6) overlap,
    // [3,5) and [5,7) do not.
    std::array<std::span<const PageControl>, 3> parts{kTabs, page, kFrame};
    for (std::size_t p = 0; p < parts.size(); ++p)
        for (const PageControl& a : parts[p])
            for (std::size_t q = p; q < parts.size(); ++q)
                for (const PageControl& b : parts[q])
                    if (&a != &b && a.layout == b.layout && a.entries.first < b.entries.end() &&
                        b.entries.first < a.entries.end())
                        return false;
    return true;
}
// Checked at compile time for each page, so a row added over another's entries stops the build.
static_assert(rowsApart(kMainPage) && rowsApart(kAdvancedPage) && rowsApart(kColourPage));
// Indexed by Page's value, in the order of kOwn: main, advanced, colour.
constexpr std::array kOwnLayout{kMain, kAdvanced, kColour};
constexpr std::array kTabCommand{Command::ShowMain, Command::ShowAdvanced, Command::ShowColour};

// The selected macro's mode; 0 when none is selected.
int selectedMacroMode(const macro::MacroTables& macros) {
    // selectedMacro outside 0 to MAX_USER_MACROS - 1 gives mode 0, on which neither mode bit tests
    // set.
    const auto selected = macros.selectedMacro;
    if (selected >= 0 && selected < int(macro::MAX_USER_MACROS))
        return macros.userMacros[std::size_t(selected)].mode;
    return 0;
}

} // namespace

// The three parts in walking order: tabs, the page's own rows, then the frame; page indexes kOwn,
// so it must be one of the three pages.
PageWalk pageWalk(Page page) {
    return PageWalk{kTabs, kOwn[std::size_t(page)], kFrame};
}

// Only the tab of the page shown counts as on in isOn.
Command tabCommand(Page page) {
    return kTabCommand[std::size_t(page)];
}

SpotLayout ownLayout(Page page) {
    return kOwnLayout[std::size_t(page)];
}

// Any layout other than Advanced or Colour reads the main page's hover.
int hoverIn(const Hovers& hovers, SpotLayout layout) {
    switch (layout) {
    case SpotLayout::Advanced:
        return hovers.advanced;
    case SpotLayout::Colour:
        return hovers.colour;
    default:
        return hovers.main;
    }
}

// Same choice as hoverIn: the frame and the main page share the main buttons.
std::span<const skin::SkinButton> buttonsOf(const skin::SkinLayout& skin, SpotLayout layout) {
    switch (layout) {
    case SpotLayout::Advanced:
        return skin.advanceButtons;
    case SpotLayout::Colour:
        return skin.colorButtons;
    default:
        return skin.mainButtons;
    }
}

// Each command compares its argument with the config value it sets; at() reads a flag array and
// gives false for an argument outside it.
bool isOn(const Click& click, const PaintInput& input) {
    const MouseConfig& c = input.config;
    const int a = click.argument;
    const auto at = [](const auto& values, int i) {
        return i >= 0 && i < int(values.size()) && values[std::size_t(i)];
    };
    switch (click.command) {
    case Command::ShowMain:
    case Command::ShowAdvanced:
    case Command::ShowColour:
        return click.command == tabCommand(input.state.page);
    case Command::SetWheelStatus:
        // Any non-zero wheelStatus counts as choice 1, so of the two choices exactly one is on.
        return (c.wheelStatus == 0 ? 0 : 1) == a;
    case Command::SelectDpiLevel:
        return c.activeDpiLevel() == a;
    case Command::ToggleDpiEnabled:
        return at(c.dpiEnabled, a);
    case Command::SetDpiStep:
        // Step cells are numbered level by level: with twelve steps, argument 27 is level 2, step
        // 3, on when that level's step index is 3.
        return c.dpiStepIndex(a / kDpiStepCount) == a % kDpiStepCount;
    case Command::ToggleCycleColour:
        return at(c.cycleColourOn, a);
    case Command::SetLedType:
        return c.ledType == a;
    case Command::SetLedCycleTime:
        return c.ledCycleTime == a;
    case Command::SetPointerSpeed:
        return c.pointerSpeed == a;
    case Command::SetWheelSpeed:
        return c.wheelSpeed == a;
    case Command::SetPollingRate:
        return c.pollingRate == a;
    case Command::ChooseConfig:
        // Compared with the argument as the row gives it, offset included.
        return input.currentConfig == a;
    case Command::SetLanguage:
        return input.language == a;
    case Command::MacroEditor:
        // The record spot follows the recording, the two mode marks follow the selected macro's
        // bits, and any other editor spot is never on.
        if (a == as::kRecord)
            return input.state.recording;
        if (a == as::kRepeatCountMode)
            return (selectedMacroMode(input.macros) & macro::MACRO_REPEAT) != 0;
        if (a == as::kRepeatWhileHeldMode)
            return (selectedMacroMode(input.macros) & macro::MACRO_WHILE_HELD) != 0;
        return false;
    default:
        return false;
    }
}

// The first row in forEachControl's order that has this layout and holds the entry is kept;
// nullptr when none does.
const PageControl* controlAt(Page page, SpotLayout layout, int entry) {
    const PageControl* found = nullptr;
    forEachControl(page, [&](const PageControl& row) {
        if (!found && row.layout == layout && row.entries.contains(entry))
            found = &row;
    });
    return found;
}

} // namespace zantor::app
