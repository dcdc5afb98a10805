/*
 * Plays, prints and parses a timed script of simulated-mouse input. Each line is a millisecond
 * offset followed by either "button N down|up" or "report" and hex bytes; parseSimulatedInput and
 * formatSimulatedInput convert between that text and SimulatedInput values. playSimulatedInput
 * sorts the inputs by time and sleeps until each is due before handing it to the mouse. It then
 * waits for the host buttons to read every report and finish the action last started.
 */
#include "session/simulated_input.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <thread>

namespace zantor::session {
namespace {

using namespace std::chrono_literals;

// A null stop flag means the playback is never asked to stop.
bool stopped(const std::atomic<bool>* stop) {
    return stop && stop->load(std::memory_order_acquire);
}

// Until the listener has read every report the mouse sent (and a trace has printed it):
// stopping earlier would leave the last of them, a release say, unread and untraced.
void waitForReportsTaken(const device::HostButtons& buttons, const simulator::SimulatedMouse& mouse,
                         const std::atomic<bool>* stop) {
    // The reports the mouse sent to the host are its trace entries marked '<'.
    std::uint32_t sent = 0;
    for (const auto& entry : mouse.trace())
        sent += entry.direction == '<' ? 1 : 0;
    // Gives up after one second, so a listener that stops reading cannot hold the playback.
    const auto limit = std::chrono::steady_clock::now() + 1s;
    while (buttons.reportsTaken() < sent && std::chrono::steady_clock::now() < limit &&
           !stopped(stop))
        std::this_thread::sleep_for(1ms);
}

// After the last input: wait for the action it started to end. A report that starts nothing (a
// button the mouse carries out itself) leaves nothing to wait for.
void waitForActions(const device::HostButtons& buttons, std::uint32_t startedBefore,
                    const std::atomic<bool>* stop) {
    const auto grace = std::chrono::steady_clock::now() + 100ms;
    // Keeps waiting while an action runs, or for up to 100 ms while none has started since the
    // last input.
    while (!stopped(stop) && (buttons.busy() || (buttons.actionsStarted() == startedBefore &&
                                                 std::chrono::steady_clock::now() < grace)))
        std::this_thread::sleep_for(1ms);
}

template <class Number> bool parseNumber(std::string_view text, Number& value, int base = 10) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be a number: "12" passes, while "12x" and "" fail.
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const auto space = line.find(' ');
        words.push_back(line.substr(0, space));
        // Splits at every single space, so two spaces in a row give an empty word, which then
        // fails as a number or keyword.
        line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
    }
    return words;
}

std::optional<SimulatedInput> parseLine(std::string_view line) {
    const auto words = wordsOf(line);
    SimulatedInput input;
    if (words.size() < 3 || !parseNumber(words[0], input.ms) || input.ms < 0)
        return std::nullopt;
    if (words[1] == "button" && words.size() == 4) {
        int button = 0;
        // Buttons are numbered 1 to 6; "0 button 7 down" is refused.
        if (!parseNumber(words[2], button) || button < 1 || button > 6 ||
            (words[3] != "down" && words[3] != "up"))
            return std::nullopt;
        input.deviceButton = button;
        input.down = words[3] == "down";
        return input;
    }
    // A report is an even count of hex digits, at most 64 bytes; "A1FF" gives the two bytes 0xA1
    // and 0xFF.
    if (words[1] != "report" || words.size() != 3 || words[2].size() % 2 != 0 ||
        words[2].size() > 2 * 64)
        return std::nullopt;
    for (std::size_t i = 0; i < words[2].size(); i += 2) {
        unsigned byte = 0;
        if (!parseNumber(words[2].substr(i, 2), byte, 16))
            return std::nullopt;
        input.report.push_back(std::uint8_t(byte));
    }
    return input;
}

} // namespace

void playSimulatedInput(simulator::SimulatedMouse& mouse, const device::HostButtons& buttons,
                        std::vector<SimulatedInput> inputs, const std::atomic<bool>* stop) {
    // Stable, so inputs given the same time keep their order.
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](const auto& a, const auto& b) { return a.ms < b.ms; });
    const auto start = std::chrono::steady_clock::now();
    auto before = buttons.actionsStarted();
    for (const auto& input : inputs) {
        // Deliberately a sleep: the inputs are timed as the user gave them. In steps, so that a
        // program that ends is not held by an input timed far ahead.
        const auto due = start + std::chrono::milliseconds(input.ms);
        // Sleeps in steps of at most 20 ms, so a set stop flag is seen within about that time.
        while (std::chrono::steady_clock::now() < due && !stopped(stop))
            std::this_thread::sleep_until(std::min(due, std::chrono::steady_clock::now() + 20ms));
        if (stopped(stop))
            return;
        // Read just before each input, so after the loop it holds the count from before the last
        // one.
        before = buttons.actionsStarted();
        if (!input.deviceButton)
            mouse.injectInputReport(input.report);
        else if (input.down)
            mouse.pressButton(*input.deviceButton);
        else
            mouse.releaseButton(*input.deviceButton);
    }
    waitForReportsTaken(buttons, mouse, stop);
    waitForActions(buttons, before, stop);
}

std::string formatSimulatedInput(const std::vector<SimulatedInput>& inputs) {
    std::string text;
    for (const auto& input : inputs) {
        text += std::to_string(input.ms);
        if (input.deviceButton) {
            text +=
                " button " + std::to_string(*input.deviceButton) + (input.down ? " down" : " up");
        } else {
            text += " report ";
            for (const std::uint8_t byte : input.report) {
                char hex[3];
                // Two upper-case hex digits, the form parseLine reads back.
                std::snprintf(hex, sizeof hex, "%02X", byte);
                text += hex;
            }
        }
        text += '\n';
    }
    return text;
}

std::optional<std::vector<SimulatedInput>> parseSimulatedInput(std::string_view text) {
    std::vector<SimulatedInput> inputs;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // Every line, the last included, must end in a newline, as formatSimulatedInput writes it.
        if (end == std::string_view::npos)
            return std::nullopt; // cut short
        auto input = parseLine(text.substr(0, end));
        if (!input)
            return std::nullopt;
        inputs.push_back(std::move(*input));
        text.remove_prefix(end + 1);
    }
    return inputs;
}

} // namespace zantor::session
