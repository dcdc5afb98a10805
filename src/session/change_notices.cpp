/*
 * Builds the text of the DPI and profile notices and sends them through the notifier, if there is
 * one, while notices are enabled; the enabled flag is atomic.
 */
#include "session/change_notices.h"

#include "config/mouse_config.h"
#include "protocol/command_set.h"

namespace zantor::session {
namespace {

constexpr const char* kMiddleDot = " \u00B7 ";

} // namespace

Notification dpiNotice(const MouseConfig& config) {
    const int level = config.activeDpiLevel();
    // The level counts from 0 and is shown plus 1; its step index gives the resolution, and the
    // same level picks the icon colour.
    const int resolution = protocol::dpiStepResolution(config.dpiStepIndex(level));
    return Notification{"DPI " + std::to_string(level + 1) + kMiddleDot +
                            std::to_string(resolution) + " dpi",
                        {},
                        config.dpiDisplayColour[std::size_t(level)].rgb()};
}

Notification profileNotice(int config, std::string_view program, int language) {
    // Language 0 takes the first prefix and any other value the English one; an empty program, as
    // on the way back, leaves only the number.
    std::string summary = (language == 0 ? "프로필 " : "Profile ") + std::to_string(config);
    if (!program.empty())
        summary += kMiddleDot + std::string(program);
    return Notification{std::move(summary), {}, std::nullopt};
}

void ChangeNotices::dpiLevelChanged(const MouseConfig& config) {
    if (enabled() && notifier_)
        notifier_->show(dpiNotice(config));
}

void ChangeNotices::profileSwitched(int config, std::string_view program, int language) {
    if (enabled() && notifier_)
        notifier_->show(profileNotice(config, program, language));
}

} // namespace zantor::session
