#pragma once

#include <cstdint>

namespace zantor::macro {

// The times of one recording's key strokes on one millisecond scale. A stroke from the display
// server carries the server's time; one the accessibility bridge hands back carries none (0)
// and takes the steady clock's, moved onto the server's scale by the offset the last timed
// stroke showed. A recording whose first stroke had no time stays on the steady clock.
class StrokeClock {
public:
    // The time of a stroke that carries `strokeTime` (0: none) and arrived at `steadyNow`.
    std::uint32_t time(std::uint32_t strokeTime, std::uint32_t steadyNow);
    // A new recording: its first stroke chooses the scale again.
    void reset() { scale_ = Scale::Unknown; }

private:
    enum class Scale : std::uint8_t { Unknown, Server, Steady };
    Scale scale_ = Scale::Unknown;
    std::uint32_t offset_ = 0; // server minus steady; unsigned, so a clock that wraps still works
};

} // namespace zantor::macro
