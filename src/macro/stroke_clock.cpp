/*
 * The first stroke picks the scale. On the server scale, each timed stroke refreshes offset_, and
 * an untimed stroke adds offset_ to the steady time.
 */
#include "macro/stroke_clock.h"

namespace zantor::macro {

std::uint32_t StrokeClock::time(std::uint32_t strokeTime, std::uint32_t steadyNow) {
    if (scale_ == Scale::Unknown)
        scale_ = strokeTime != 0 ? Scale::Server : Scale::Steady;
    if (scale_ == Scale::Steady)
        return steadyNow;
    if (strokeTime == 0)
        return steadyNow + offset_;
    offset_ = strokeTime - steadyNow;
    return strokeTime;
}

} // namespace zantor::macro
