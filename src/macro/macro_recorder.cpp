/*
 * Records key strokes into one user macro between start and stop. start resets the recorder and
 * clears the record, keeping its name. Each capture filters the stroke, translates its virtual key
 * to a HID code, and writes the event and pauses under the exclusive lock; stop then stores the
 * count. Until stop, the record's eventCount stays 0.
 */
#include "macro/macro_recorder.h"

#include "macro/key_codes.h"

#include <algorithm>
#include <mutex>

namespace zantor::macro {

void MacroRecorder::start(MacroTables& tables, std::shared_mutex& lock, int index) {
    // An index outside the user table leaves the recorder and any recording as they were.
    if (index < 0 || index >= int(MAX_USER_MACROS))
        return;
    recording_ = true;
    macro_ = index;
    recorded_ = presses_ = 0;
    heldKeys_.clear();
    lastMessage_.reset();
    lastEventTime_.reset();
    std::unique_lock guard(lock);
    MacroRecord& record = tables.userMacros[std::size_t(index)];
    const auto name = record.name;
    record = MacroRecord{};
    record.name = name;
    record.mode = MACRO_ONCE;
    record.repeatCount = 1;
}

void MacroRecorder::stop(MacroTables& tables, std::shared_mutex& lock) {
    if (!recording_)
        return;
    recording_ = false;
    std::unique_lock guard(lock);
    tables.userMacros[std::size_t(macro_)].eventCount = std::uint8_t(recorded_);
}

std::uint16_t MacroRecorder::elapsedSinceLastEvent(std::uint32_t timeMs) {
    // Unsigned difference: a clock that wraps still gives the time between.
    const std::uint32_t elapsed = lastEventTime_ ? timeMs - *lastEventTime_ : 0;
    lastEventTime_ = timeMs;
    // For example, a last time of 4294967290 and a time of 10 give 16. The first event gives 0,
    // and pauses over 65535 ms are cut to 65535.
    return std::uint16_t(std::min<std::uint32_t>(elapsed, 65535));
}

std::optional<int> MacroRecorder::capture(MacroTables& tables, std::shared_mutex& lock,
                                          KeyDirection direction, std::uint8_t virtualKey,
                                          std::uint32_t timeMs, int language) {
    if (!recording_ || virtualKey == 0)
        return std::nullopt;
    const bool down = direction == KeyDirection::Down;
    const KeyMessage message{down, virtualKey};
    // A stroke equal to the last one, such as an auto-repeat, is dropped, and so is any stroke
    // once the event limit is reached.
    if (lastMessage_ == message || recorded_ >= kMaxRecordedEvents) {
        lastMessage_ = message;
        return std::nullopt;
    }
    std::uint8_t action = KEY_DOWN;
    if (down) {
        if (presses_ >= kMaxRecordedPresses)
            return std::nullopt;
        // A tenth held key is not recorded, so every recorded press has its release.
        if (heldKeys_.size() >= kMaxHeldKeys) {
            lastMessage_ = message;
            return std::nullopt;
        }
        heldKeys_.push_back(virtualKey);
    } else {
        const auto held = std::find(heldKeys_.begin(), heldKeys_.end(), virtualKey);
        if (held == heldKeys_.end())
            return std::nullopt; // its press came before the recording, or was not recorded
        heldKeys_.erase(held);
        action = KEY_UP;
    }
    const int n = recorded_;
    const std::uint16_t elapsed = elapsedSinceLastEvent(timeMs);
    {
        std::unique_lock guard(lock);
        MacroRecord& record = tables.userMacros[std::size_t(macro_)];
        record.events[std::size_t(n)] = MacroEvent{VirtualKeyToHid(virtualKey, language), action};
        // An event's pause is the time until the next event: this stroke sets the previous event's
        // pause and gives its own pause 30 ms until another follows. Pressing A at 1000 and
        // releasing it at 1080 gives pauses of 80 and 30.
        if (n > 0) {
            record.delays[std::size_t(n - 1)] = elapsed;
            record.delays[std::size_t(n)] = kInsertedEventDelay;
        }
    }
    ++recorded_;
    if (down)
        ++presses_;
    lastMessage_ = message;
    return n;
}

} // namespace zantor::macro
