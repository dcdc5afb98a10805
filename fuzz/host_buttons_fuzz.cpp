// Any button assignment and any event reports (of 1 to 8 bytes) through the host-button path:
// decoded, handed over and carried out on the simulated mouse, then stopped cleanly.
#include "config/settings.h"
#include "device/device_context.h"
#include "device/host_buttons.h"
#include "platform/message/user_messages.h"
#include "simulator/simulated_mouse.h"

#include <span>

using namespace zantor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    profile::ProfileStore profiles;
    CollectedMessages messages;
    Settings settings(profiles, messages);
    std::span<const std::uint8_t> input(data, size);
    for (int b = 0; b < kButtonCount && !input.empty(); ++b, input = input.subspan(1))
        settings.config.buttonFunction[b] = input[0] % 64; // past the last code too

    protocol::SteadyClock clock;
    device::DeviceContext device(std::make_unique<simulator::SimulatedMouse>(clock), clock);
    if (!device.link.Scan())
        std::abort();
    for (int b = 0; b < kButtonCount; ++b)
        device.reportsDpiLevel[b] = settings.config.buttonFunction[b] % 2 == 0;
    device::HostButtons buttons(settings, device, {.launch = [](LaunchTarget) {
                                    return Status(Ok{}); // never start a real program
                                }});
    buttons.start();
    while (!input.empty()) {
        const std::size_t length = std::min<std::size_t>(1 + input[0] % 8, input.size());
        buttons.onEventReport(input.first(length));
        input = input.subspan(length);
    }
    buttons.stop();
    return 0;
}
