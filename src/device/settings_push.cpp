#include "device/settings_push.h"

#include "config/app_paths.h"
#include "config/config_file.h"
#include "config/function_codes.h"
#include "config/settings.h"
#include "device/device_context.h"
#include "device/other_mice.h"
#include "platform/desktop/settings/desktop_settings.h"
#include "platform/log.h"
#include "platform/process/run_program.h"
#include "platform/profile/profile_store.h"

#include <optional>

namespace zantor::device {
namespace {

void logFailure(const Status& status, const char* what) {
    if (!status)
        logDebug("settings push, %s: %s", what, status.error().message.c_str());
}

// Sets one desktop setting when its query succeeds; a line for the result when it is not set.
template <class Set>
void setDesktop(const char* what, const Result<int>& query, Set set, PushResult& result) {
    const Status status = query ? set() : Status(query.error());
    if (status)
        return;
    logFailure(status, what);
    result.desktopFailures.push_back(std::string(what) + " not set: " + status.error().message);
}

// The kPushReports reports of the configuration; how many did not go out.
int sendConfiguration(protocol::CommandSender& send, const MouseConfig& c) {
    int failed = 0;
    auto count = [&](bool sent) {
        failed += sent ? 0 : 1;
    };
    for (int i = 0; i < kButtonCount; ++i)
        count(send.SendButton(deviceButtonOrder[i], deviceCodeOf(c.buttonFunction[i])));
    count(send.SendWheel(c.wheelStatus));
    count(send.SendLight(c.cycleColourMask, c.ledType, c.ledCycleTime));
    int enabledLevels = 0;
    for (int level = 0; level < kDpiLevelCount; ++level)
        enabledLevels |= c.dpiEnabled[level] ? 1 << level : 0;
    for (int level = 0; level < kDpiLevelCount; ++level) {
        count(send.SendDpi(c.dpiLevel, level, c.dpiStep[level], enabledLevels));
        const DpiColour& colour = c.dpiColour[level];
        count(send.SendDpiColour(level, colour.red, colour.green, colour.blue));
    }
    count(send.SendFire(c.fireTime));
    return failed;
}

} // namespace

int desktopPointerSpeed(int pointerSpeed) {
    return pointerSpeed >= 0 && pointerSpeed < int(kDesktopPointerSpeeds.size())
               ? kDesktopPointerSpeeds[pointerSpeed]
               : kDesktopPointerSpeeds.back();
}

int desktopWheelLines(int wheelSpeed) {
    return std::uint8_t(wheelSpeed + 1);
}

PushResult PushSettings(Settings& settings, const AppPaths& paths, DeviceContext& device,
                        DesktopSettings& desktop, const PushHooks& hooks, PushSaves saves) {
    const std::string configFile = paths.configFile();
    const std::int32_t current = settings.currentConfig;
    // Every save of the push is one change, committed at its end (or by the change it is part
    // of): after a failure nothing more is saved, and nothing of it is.
    std::optional<Result<profile::ProfileStore::Change>> change;
    if (saves == PushSaves::All)
        change.emplace(settings.profiles.begin({}));
    Status saved = !change || *change ? Status(Ok{}) : Status(change->error());
    const bool saving = change && *change;
    if (saving && saved)
        saved = macro::saveMacroLibrary(settings.profiles, paths.macroFile(settings.language),
                                        settings.macros);
    if (saving && saved)
        saved = settings.profiles.write(configFile, kInitSection, kCurrentConfigKey,
                                        std::to_string(current));
    if (saving && saved)
        saved = saveConfig(settings, configFile, current, MacroCopy::Include);

    MouseConfig& c = settings.config;
    for (int i = 0; i < kButtonCount; ++i)
        device.reportsDpiLevel[i] = changesDpiLevel(c.buttonFunction[i]);
    c.recomputeCycleColourMask();
    PushResult result;
    result.failedSends = sendConfiguration(device.commands, c);
    if (result.failedSends > 0)
        result.lastFailure = device.link.lastSendFailure();
    // The other mice plugged in share the configurations: they get the same.
    if (OtherMice others(*device.backend, device.link); !others.empty()) {
        protocol::CommandSender sendOthers(others, device.clock);
        sendConfiguration(sendOthers, c);
        result.otherMice = others.failures();
    }
    if (hooks.repaint)
        hooks.repaint();

    {
        // A helper that did not answer for one setting is not asked for the next: a hung one
        // costs the push its deadline once, and the later setting says why it was not set.
        const HelperRound round;
        setDesktop(
            "pointer speed", desktop.pointerSpeed(),
            [&] { return desktop.setPointerSpeed(desktopPointerSpeed(c.pointerSpeed)); }, result);
        setDesktop(
            "wheel lines", desktop.wheelLines(),
            [&] { return desktop.setWheelLines(desktopWheelLines(c.wheelSpeed)); }, result);
    }
    if (saving && saved)
        saved = saveConfig(settings, configFile, current, MacroCopy::Include);
    if (saving && saved)
        saved = (**change).commit();
    logFailure(saved, "saving");
    result.saved = std::move(saved);
    return result;
}

} // namespace zantor::device
