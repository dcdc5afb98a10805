/*
 * Turns the deciding rule into at most one switch. It acts only when the rule differs from the
 * last one acted on, keeps the configuration current at the first switch, and on release picks the
 * default, else that kept one.
 */
#include "session/auto_profile_switch.h"

namespace zantor {

std::optional<AutoProfileSwitch::Switch> AutoProfileSwitch::update(const AutoProfileRule* deciding,
                                                                   int current, int defaultConfig) {
    if (deciding) {
        if (active_ && acted_ == *deciding)
            return std::nullopt;
        if (!active_) {
            active_ = true;
            previous_ = current;
        }
        acted_ = *deciding;
        if (deciding->config == current)
            return std::nullopt;
        return Switch{deciding->config, deciding->program};
    }
    if (!active_)
        return std::nullopt;
    active_ = false;
    acted_.reset();
    int back = defaultConfig;
    if (back < 1 || back > kAutoConfigCount)
        back = previous_ >= 1 && previous_ <= kAutoConfigCount ? previous_ : 1;
    if (back == current)
        return std::nullopt;
    return Switch{back, {}};
}

} // namespace zantor
