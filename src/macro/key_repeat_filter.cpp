/*
 * Holds each key release back for one stroke: a following press of the same keycode and keysym at
 * the same moment drops both as auto-repeat; any other stroke first returns the held release, then
 * the new press or newly held release.
 */
#include "macro/key_repeat_filter.h"

#include <utility>

namespace zantor::macro {

std::vector<KeyStroke> KeyRepeatFilter::take(const KeyStroke& stroke) {
    std::vector<KeyStroke> real;
    if (held_) {
        // Server times must match exactly; arrival times count within kArrivalSlack.
        const bool sameMoment = stroke.serverTime && held_->serverTime
                                    ? stroke.time == held_->time
                                    : stroke.time - held_->time <= kArrivalSlack;
        const bool repeat = stroke.down && sameMoment && stroke.keycode == held_->keycode &&
                            stroke.keysym == held_->keysym;
        if (repeat) {
            held_.reset(); // the key is still down: neither stroke counts
            return real;
        }
        real.push_back(*std::exchange(held_, std::nullopt));
    }
    if (stroke.down)
        real.push_back(stroke);
    else
        held_ = stroke;
    return real;
}

std::optional<KeyStroke> KeyRepeatFilter::flush() {
    return std::exchange(held_, std::nullopt);
}

} // namespace zantor::macro
