// Any stream of X key strokes (keycode, keysym, server time), through the repeat filter and the
// key table into a recording: every stroke has a key, a release is recorded only after its
// press, the recording stays within its limits, and the macro survives its file encoding.
#include "macro/key_repeat_filter.h"
#include "macro/macro_codec.h"
#include "macro/macro_recorder.h"
#include "macro/x_keycodes.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <shared_mutex>

using namespace zantor::macro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kStrokeBytes = 8; // down, keycode, keysym (4), time step (2)
    MacroTables tables;
    std::shared_mutex lock;
    MacroRecorder recorder;
    KeyRepeatFilter filter;
    const int index = size > 0 ? data[0] % int(MAX_USER_MACROS) : 0;
    const int language = size > 1 ? data[1] & 1 : 1;
    recorder.start(tables, lock, index);
    std::uint32_t time = 0;
    const auto record = [&](const KeyStroke& stroke) {
        const std::uint8_t key = xKeyToVirtualKey(stroke.keycode, stroke.keysym);
        if (key == 0)
            std::abort(); // every key is recorded
        recorder.capture(tables, lock, stroke.down ? KeyDirection::Down : KeyDirection::Up, key,
                         stroke.time, language);
    };
    for (std::size_t at = 2; at + kStrokeBytes <= size; at += kStrokeBytes) {
        const std::uint8_t* s = data + at;
        KeyStroke stroke;
        stroke.down = s[0] & 0x80;
        stroke.keycode = s[1]; // 0: not known, as in a synthetic event
        std::memcpy(&stroke.keysym, s + 2, 4);
        std::uint16_t step = 0;
        std::memcpy(&step, s + 6, 2);
        time += step; // a step of 0 makes a repeat's pair; the sum may wrap
        stroke.time = time;
        for (const KeyStroke& real : filter.take(stroke))
            record(real);
    }
    if (const auto release = filter.flush())
        record(*release);
    if (recorder.recordedCount() > kMaxRecordedEvents)
        std::abort();
    recorder.stop(tables, lock);

    const MacroRecord& macro = tables.userMacros[std::size_t(index)];
    if (macro.eventCount > kMaxRecordedEvents)
        std::abort();
    std::map<std::uint8_t, int> held;
    int presses = 0;
    for (std::size_t i = 0; i < macro.eventCount; ++i) {
        const MacroEvent& event = macro.events[i];
        if (event.action == KEY_DOWN) {
            ++held[event.code];
            ++presses;
        } else if (event.action != KEY_UP || held[event.code]-- <= 0) {
            std::abort(); // a release without its press
        }
    }
    if (presses > kMaxRecordedPresses)
        std::abort();
    const MacroRecord decoded = decodeMacro(encodeMacro(macro), language);
    if (decoded.eventCount != macro.eventCount ||
        std::memcmp(decoded.events.data(), macro.events.data(),
                    macro.eventCount * sizeof(MacroEvent)) != 0)
        std::abort();
    return 0;
}
