/*
 * Two Google Benchmark cases. The first parses a fixed HID report descriptor of a receiver. The
 * second sends one settings push's worth of command reports through a DeviceContext to a simulated
 * mouse.
 */
#include "device/device_context.h"
#include "platform/hid/report_descriptor.h"
#include "simulator/simulated_mouse.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace zantor;

// A wireless receiver: mouse, consumer control, system control and vendor collections.
const std::vector<std::uint8_t> kReceiver = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x02, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01,
    0x29, 0x10, 0x15, 0x00, 0x25, 0x01, 0x95, 0x10, 0x75, 0x01, 0x81, 0x02, 0x05, 0x01, 0x16, 0x01,
    0xF8, 0x26, 0xFF, 0x07, 0x75, 0x0C, 0x95, 0x02, 0x09, 0x30, 0x09, 0x31, 0x81, 0x06, 0x15, 0x81,
    0x25, 0x7F, 0x75, 0x08, 0x95, 0x01, 0x09, 0x38, 0x81, 0x06, 0xC0, 0xC0, 0x05, 0x0C, 0x09, 0x01,
    0xA1, 0x01, 0x85, 0x03, 0x75, 0x10, 0x95, 0x02, 0x15, 0x01, 0x26, 0xFF, 0x02, 0x19, 0x01, 0x2A,
    0xFF, 0x02, 0x81, 0x00, 0xC0, 0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x10, 0x75, 0x08,
    0x95, 0x06, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x09, 0x01, 0x81, 0x00, 0x09, 0x01, 0x91, 0x00, 0xC0};

void parseReceiverDescriptor(benchmark::State& state) {
    for (auto _ : state) {
        auto parsed = hid::parseReportDescriptor(kReceiver);
        benchmark::DoNotOptimize(parsed);
    }
    // The byte count is iterations × the descriptor's length, so the result is reported as parsing
    // throughput.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kReceiver.size()));
}
BENCHMARK(parseReceiverDescriptor);

// The 21 command reports of one settings push, assembled under the lock and sent to the
// simulated mouse, which decodes each into its state.
void settingsPushToSimulatedMouse(benchmark::State& state) {
    protocol::SteadyClock clock;
    device::DeviceContext context(std::make_unique<simulator::SimulatedMouse>(clock), clock);
    // If the simulated mouse is not found, the case is skipped, so no timings are taken without a
    // connected device.
    if (!context.link.Scan()) {
        state.SkipWithError("the simulated mouse was not found");
        return;
    }
    // Each Send returns a bool; negating it adds 1 for every report that failed, summed over all
    // iterations.
    int unsent = 0;
    for (auto _ : state) {
        for (int b = 0; b < 6; ++b)
            unsent += !context.commands.SendButton(b + 1, b + 1);
        unsent += !context.commands.SendWheel(0);
        unsent += !context.commands.SendLight(0x7F, 1, 2);
        // This loop sends 6 DPI levels × 2 reports = 12. Together with 6 buttons, the wheel, the
        // light and fire, that makes the 21 reports per iteration.
        for (int level = 0; level < 6; ++level) {
            unsent += !context.commands.SendDpi(1, level, level * 2, 0x3F);
            unsent += !context.commands.SendDpiColour(level, 0, 15, 0);
        }
        unsent += !context.commands.SendFire(50);
    }
    // A report that did not go out was not measured.
    if (unsent > 0)
        state.SkipWithError("a report was not sent");
    // The items count is 21 per iteration, so the rate is in reports per second.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 21);
}
BENCHMARK(settingsPushToSimulatedMouse);

} // namespace

// Provides main, which runs both registered cases.
BENCHMARK_MAIN();
