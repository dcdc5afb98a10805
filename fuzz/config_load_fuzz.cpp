// Any config.ini, loaded end to end: every configuration section and factory section with its
// conversions, the start-up keys, and the push of what was loaded to the simulated mouse.
#include "config/app_paths.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "device/device_context.h"
#include "device/settings_push.h"
#include "fuzz_home.h"
#include "platform/desktop/settings/desktop_settings.h"
#include "platform/message/user_messages.h"
#include "simulator/simulated_mouse.h"

#include <filesystem>
#include <sstream>

using namespace zantor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const AppPaths paths{fuzz::fuzzHome()};
    std::filesystem::create_directories(paths.exeDir + "/skins/config");
    fuzz::writeBytes(paths.configFile(), fuzz::textOf(data, size));

    profile::ProfileStore profiles; // fresh: no cache across inputs
    CollectedMessages messages;
    Settings settings(profiles, messages);
    settings.language = readLanguage(profiles, paths.configFile());
    settings.currentConfig = readCurrentConfig(profiles, paths.configFile());
    if (settings.currentConfig < 1 || settings.currentConfig > kUserConfigCount)
        std::abort();
    for (int n = 1; n <= kExchangeConfig; ++n) {
        // A file that cannot be read loads as zeros; that it says so is not what is fuzzed.
        (void)loadConfig(settings, paths.configFile(), n, ConfigSource::Saved);
        (void)loadConfig(settings, paths.configFile(), n, ConfigSource::Factory);
    }
    (void)loadConfig(settings, paths.configFile(), settings.currentConfig, ConfigSource::Saved);

    protocol::SteadyClock clock;
    device::DeviceContext device(std::make_unique<simulator::SimulatedMouse>(clock), clock);
    if (!device.link.Scan())
        std::abort();
    std::ostringstream discard;
    PrintedDesktopSettings desktop(discard);
    // A file the input made unreadable may fail the save; that is not a fault here, but every
    // report reaches the simulated mouse.
    if (device::PushSettings(settings, paths, device, desktop).failedSends != 0)
        std::abort();
    return 0;
}
