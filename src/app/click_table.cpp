/*
 * Maps left-button presses and releases on the skin's hot spots to Click values, and carries out
 * those that edit the configuration. decidePress tries the shared frame's main layout, then the
 * page's own layout, and otherwise falls back to a window drag. decideRelease looks only at the
 * main layout. A row counts only for its own event kind, and pressing the tab of the page already
 * shown does nothing. applyConfigEdit then applies the edit commands to a MouseConfig and leaves
 * all other commands to the caller.
 */
#include "app/click_table.h"

#include "app/page_controls.h"
#include "config/advanced_hot_spots.h"
#include "config/mouse_config.h"
#include "skin/skin_layout.h"

#include <array>
#include <optional>

namespace zantor::app {

namespace {
// One label per Command, indexed by the enumerator's value up to OpenWebSite, so the order must
// follow the enum.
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
// Missing initializers would leave trailing entries null, so a non-null last entry shows the list
// reaches every command.
static_assert(kActionNames.back() != nullptr, "a name for every command");
} // namespace

const char* actionName(Command command) {
    // There is no range check; command must be a declared enumerator.
    return kActionNames[std::size_t(command)];
}
namespace {

// What a press or a release does on entry `entry` of `layout`: its row's command, but where the
// tab of the page shown is pressed.
std::optional<Click> clickAt(Page page, skin::SpotLayout layout, int entry, bool release) {
    const PageControl* row = controlAt(page, layout, entry);
    // A row marked for release gives nothing on a press, and the reverse.
    if (!row || row->onRelease != release)
        return std::nullopt;
    const Click click = row->clickAt(entry);
    // For example, a press on the main-page tab while the main page is shown gives no click.
    if (click.command == tabCommand(page))
        return std::nullopt;
    return click;
}

} // namespace

// The tabs of the shared frame first, then the page's own layout; a drag where neither that
// layout nor the shared frame has a hot spot.
Click decidePress(Page page, const Hovers& hovers) {
    const skin::SpotLayout own = ownLayout(page);
    const int entry = hoverIn(hovers, own);
    if (const auto click = clickAt(page, skin::SpotLayout::Main, hovers.main, false))
        return *click;
    if (const auto click = clickAt(page, own, entry, false))
        return *click;
    // A drag starts only when the pointer is over no entry in either layout. A hovered entry
    // without a matching row gives Command::None.
    return entry == kNoHover && hovers.main == kNoHover ? Click{Command::Drag} : Click{};
}

Click decideRelease(Page page, int mainHover) {
    return clickAt(page, skin::SpotLayout::Main, mainHover, true).value_or(Click{});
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
        // The argument packs level * kDpiStepCount + step; division and remainder recover the
        // level and the step.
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
        // This edit uses where the press landed within the fire slider's hot spot in layout, not
        // the click's argument.
        const skin::SkinButton& slider = layout.advanceButtons[advanced_spots::kFireSlider];
        config.setFireTimeFromSlider(clickX, slider.x, slider.width);
        return true;
    }
    case Command::StepFireTime:
        config.stepFireTime(a);
        return true;
    case Command::SetPollingRate:
        config.setPollingRate(a);
        return true;
    // Page changes, dialogs and frame commands fall through here, and the caller handles them.
    default:
        return false;
    }
}

} // namespace zantor::app
