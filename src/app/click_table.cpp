#include "app/click_table.h"

#include "config/advanced_hot_spots.h"
#include "config/colour_hot_spots.h"
#include "config/main_hot_spots.h"
#include "config/mouse_config.h"
#include "skin/skin_layout.h"

#include <array>
#include <optional>
#include <span>

namespace zantor::app {

namespace {
constexpr std::array<const char*, std::size_t(Command::OpenWebSite) + 1> kActionNames{
    "window",
    "window",
    "window: main page",
    "window: advanced page",
    "window: colour page",
    "window: wheel",
    "window: DPI colour",
    "window: DPI level on/off",
    "window: DPI level",
    "window: DPI step",
    "window: cycle colours",
    "window: lighting",
    "window: lighting speed",
    "window: pointer speed",
    "window: scroll lines",
    "window: fire interval",
    "window: fire interval",
    "window: polling rate",
    "window: button function",
    "window: macro editor",
    "window: Save",
    "window: Hide to tray",
    "window: Apply",
    "window: choose configuration",
    "window",
    "window: Hide to tray",
    "window: Import",
    "window: Export",
    "window: Factory reset",
    "window: language",
    "window",
};
static_assert(kActionNames.back() != nullptr, "a name for every command");
} // namespace

const char* actionName(Command command) {
    return kActionNames[std::size_t(command)];
}
namespace {

namespace ms = main_spots;
namespace as = advanced_spots;
namespace cs = colour_spots;

// Entries first…last of a layout give `command`, with the argument entry - first + offset,
// or last - entry + offset for a row that counts down.
struct Row {
    int first, last;
    Command command;
    int offset = 0;
    bool descending = false;
};

constexpr Row one(int entry, Command command, int offset = 0) {
    return Row{entry, entry, command, offset};
}
constexpr Row range(SpotRange spots, Command command, int offset = 0, bool descending = false) {
    return Row{spots.first, spots.last(), command, offset, descending};
}

constexpr std::array kMainPress{
    one(ms::kAdvancedTab, Command::ShowAdvanced),
    one(ms::kColourTab, Command::ShowColour),
    range(ms::kButtonSlots, Command::FunctionMenu),
    range(ms::kWheelChoices, Command::SetWheelStatus),
    range(ms::kDpiEnableMarks, Command::ToggleDpiEnabled),
    range(ms::kDpiSwatches, Command::ChooseDpiColour),
    range(ms::kDpiLevelSelectors, Command::SelectDpiLevel),
    range(ms::kStepCells, Command::SetDpiStep),
};

constexpr std::array kColourPress{
    range(cs::kCycleColours, Command::ToggleCycleColour), range(cs::kLedTypes, Command::SetLedType),
    range(cs::kLedSpeeds, Command::SetLedCycleTime, 0, true), // the fastest speed, 5, first
};

// The macro editor's argument is the hot spot itself.
constexpr std::array kAdvancedPress{
    range(as::kEditorCommands, Command::MacroEditor, as::kEditorCommands.first),
    range(as::kPointerSpeeds, Command::SetPointerSpeed),
    range(as::kWheelSpeeds, Command::SetWheelSpeed),
    one(as::kFireSlider, Command::SetFireFromSlider),
    one(as::kFireUp, Command::StepFireTime, 1),
    one(as::kFireDown, Command::StepFireTime, -1),
    range(as::kPollingRates, Command::SetPollingRate),
};

constexpr std::array kFrameRelease{
    one(ms::kSave, Command::Save),
    one(ms::kSendToTray, Command::SendToTray),
    one(ms::kApply, Command::Apply),
    range(ms::kConfigButtons, Command::ChooseConfig, 1),
    one(ms::kMinimise, Command::Minimise),
    one(ms::kCloseToTray, Command::CloseToTray),
    one(ms::kImportConfig, Command::Import),
    one(ms::kExportConfig, Command::Export),
    one(ms::kFactoryReset, Command::FactoryReset),
    range(ms::kLanguageButtons, Command::SetLanguage),
    one(ms::kWebSite, Command::OpenWebSite),
};

std::optional<Click> lookUp(std::span<const Row> table, int entry) {
    for (const Row& row : table)
        if (entry >= row.first && entry <= row.last)
            return Click{row.command,
                         (row.descending ? row.last - entry : entry - row.first) + row.offset};
    return std::nullopt;
}

// A press on a page's own layout: its table, or a drag where neither that layout nor the
// shared frame has a hot spot.
Click pageClick(std::span<const Row> table, int entry, int mainHover) {
    if (const auto click = lookUp(table, entry))
        return *click;
    return entry == kNoHover && mainHover == kNoHover ? Click{Command::Drag} : Click{};
}

} // namespace

Click decidePress(Page page, const Hovers& hovers) {
    switch (page) {
    case Page::Main:
        return pageClick(kMainPress, hovers.main, hovers.main);
    case Page::Advanced:
        if (hovers.main == ms::kMainTab)
            return {Command::ShowMain};
        if (hovers.main == ms::kColourTab)
            return {Command::ShowColour};
        return pageClick(kAdvancedPress, hovers.advanced, hovers.main);
    case Page::Colour:
        if (hovers.main == ms::kMainTab)
            return {Command::ShowMain};
        if (hovers.main == ms::kAdvancedTab)
            return {Command::ShowAdvanced};
        return pageClick(kColourPress, hovers.colour, hovers.main);
    }
    return {};
}

Click decideRelease(Page page, int mainHover) {
    const auto click = lookUp(kFrameRelease, mainHover);
    if (!click || (click->command == Command::OpenWebSite && page != Page::Main))
        return {};
    return *click;
}

bool applyConfigEdit(const Click& click, MouseConfig& config, int clickX,
                     const skin::SkinLayout& layout) {
    const int a = click.argument;
    switch (click.command) {
    case Command::SetWheelStatus:
        config.setWheelStatus(a);
        return true;
    case Command::ToggleDpiEnabled:
        config.toggleDpiEnabled(a);
        return true;
    case Command::SelectDpiLevel:
        config.selectDpiLevel(a);
        return true;
    case Command::SetDpiStep:
        config.setDpiStep(a / kDpiStepCount, a % kDpiStepCount);
        return true;
    case Command::ToggleCycleColour:
        config.toggleCycleColour(a);
        return true;
    case Command::SetLedType:
        config.setLedType(a);
        return true;
    case Command::SetLedCycleTime:
        config.setLedCycleTime(a);
        return true;
    case Command::SetPointerSpeed:
        config.setPointerSpeed(a);
        return true;
    case Command::SetWheelSpeed:
        config.setWheelSpeed(a);
        return true;
    case Command::SetFireFromSlider: {
        const skin::SkinButton& slider = layout.advanceButtons[as::kFireSlider];
        config.setFireTimeFromSlider(clickX, slider.x, slider.width);
        return true;
    }
    case Command::StepFireTime:
        config.stepFireTime(a);
        return true;
    case Command::SetPollingRate:
        config.setPollingRate(a);
        return true;
    default:
        return false;
    }
}

} // namespace zantor::app
