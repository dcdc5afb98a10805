#pragma once

#include "device/host_buttons.h"
#include "simulator/simulated_mouse.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::session {

// What happens to the simulated mouse at a time after the start: an input report it sends, or
// one of its buttons pressed or released.
struct SimulatedInput {
    int ms = 0;
    std::vector<std::uint8_t> report;
    std::optional<int> deviceButton; // 1 to 6, instead of a report
    bool down = false;
    bool operator==(const SimulatedInput&) const = default;
};

// Plays `inputs` on the mouse in the order of their times, each at its time, then waits until
// the buttons have read every report the mouse sent and the actions the inputs started have
// ended; the wait ends early when `stop` turns true.
void playSimulatedInput(simulator::SimulatedMouse& mouse, const device::HostButtons& buttons,
                        std::vector<SimulatedInput> inputs,
                        const std::atomic<bool>* stop = nullptr);

// The inputs as one line each ("40 button 3 down", "0 report 06F50100000000"), for another
// program; parseSimulatedInput() takes them back, nullopt when a line is not one of them.
std::string formatSimulatedInput(const std::vector<SimulatedInput>& inputs);
std::optional<std::vector<SimulatedInput>> parseSimulatedInput(std::string_view text);

} // namespace zantor::session
