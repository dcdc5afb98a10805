#include "app/lighting_preview.h"

#include "config/mouse_config.h"

#include <algorithm>
#include <optional>

namespace zantor::app {
namespace {

constexpr int kBreathingMode = 0, kColourCycleMode = 1, kSteadyMode = 2, kOffMode = 3;
constexpr int kSlowestInterval = 1200, kIntervalStep = 200, kFastestSpeed = 5;

// The first colour that is on; nullopt when none is.
std::optional<int> firstColourOn(const MouseConfig& config) {
    for (int colour = 0; colour < kCycleColourCount; ++colour)
        if (config.cycleColourOn[std::size_t(colour)])
            return colour;
    return std::nullopt;
}

} // namespace

PreviewLook nextPreviewLook(PreviewLook look, const MouseConfig& config) {
    switch (config.ledType) {
    case kColourCycleMode: {
        if (!look.off)
            return PreviewLook{look.colour, true};
        int colour = std::clamp(look.colour, 0, kCycleColourCount - 1);
        for (int tries = 0; tries < kCycleColourCount; ++tries) {
            colour = (colour + 1) % kCycleColourCount;
            if (config.cycleColourOn[std::size_t(colour)])
                return PreviewLook{colour, false};
        }
        return PreviewLook{look.colour, false};
    }
    case kSteadyMode:
        if (const auto colour = firstColourOn(config))
            return PreviewLook{*colour, false};
        return PreviewLook{look.colour, true};
    case kBreathingMode:
        if (const auto colour = firstColourOn(config); colour && look.off)
            return PreviewLook{*colour, false};
        return PreviewLook{look.colour, true};
    default:
        return PreviewLook{look.colour, true};
    }
}

std::chrono::milliseconds previewInterval(const MouseConfig& config) {
    // The speed has no effect on a steady or an unlit mouse.
    if (config.ledType == kSteadyMode || config.ledType == kOffMode)
        return std::chrono::milliseconds(kSlowestInterval);
    const int speed = std::min<int>(config.ledCycleTime, kFastestSpeed);
    return std::chrono::milliseconds(kSlowestInterval - kIntervalStep * speed);
}

LightingPreview::LightingPreview(Tick tick) : tick_(std::move(tick)) {
    timer_.setSingleShot(true);
    // A step a few milliseconds late is not seen; waking once for several timers is.
    timer_.setTimerType(Qt::CoarseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { step(); });
}

void LightingPreview::setPageShown(bool shown, std::chrono::milliseconds firstInterval) {
    shown_ = shown;
    if (shown && !timer_.isActive())
        timer_.start(firstInterval);
}

void LightingPreview::step() {
    if (!shown_)
        return; // the interval ended while another page was shown: the animation ends
    if (const auto next = tick_())
        timer_.start(*next);
}

} // namespace zantor::app
