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

LightingPreview::LightingPreview(Post post, std::function<std::chrono::milliseconds()> tick)
    : post_(std::move(post)), tick_(std::move(tick)) {}

LightingPreview::~LightingPreview() {
    stop();
}

void LightingPreview::setPageShown(bool shown, std::chrono::milliseconds firstInterval) {
    std::unique_lock lock(mutex_);
    shown_ = shown;
    if (!shown || running_ || stopping_)
        return;
    interval_ = firstInterval;
    running_ = true;
    lock.unlock();
    // The thread before is one that has ended, or is about to: the assignment joins it.
    thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

bool LightingPreview::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void LightingPreview::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    thread_ = std::jthread(); // asks the thread to stop, which ends its wait, and joins it
}

void LightingPreview::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (shown_ && !stop.stop_requested()) {
        lock.unlock();
        post_([this] {
            const auto next = tick_();
            std::lock_guard guard(mutex_);
            interval_ = next;
        });
        lock.lock();
        wake_.wait_for(lock, stop, interval_, [] { return false; });
    }
    running_ = false;
}

} // namespace zantor::app
