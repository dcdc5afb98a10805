#pragma once

#include "app/page_state.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace zantor {
class MouseConfig;
}

namespace zantor::app {

// One step of the colour page's preview: the colour cycle (mode 1) alternates between the unlit
// picture and the next colour that is on (keeping the colour when none is on); breathing (0)
// alternates the first colour that is on with the unlit picture; steady (2) shows that colour;
// off (3), or no colour on, stays unlit.
PreviewLook nextPreviewLook(PreviewLook look, const MouseConfig& config);
// How long each look lasts: 1200 ms at speed 0 down to 200 ms at speed 5 (a speed outside
// 0…5 from a file counts as the nearest one); 1200 ms for steady and off, which have no speed.
std::chrono::milliseconds previewInterval(const MouseConfig& config);

// The timer that animates the preview while the colour page is shown, on the window's thread,
// where the window repaints it: each step wakes that thread once (a thread of its own would
// wake twice, itself and the window's). Each step runs `tick`, which steps the look, repaints
// and says how long the next look lasts, or nothing when the steps go on elsewhere.
class LightingPreview {
public:
    using Tick = std::function<std::optional<std::chrono::milliseconds>()>;
    explicit LightingPreview(Tick tick);
    LightingPreview(const LightingPreview&) = delete;
    LightingPreview& operator=(const LightingPreview&) = delete;

    // The colour page is shown or left. Showing it starts the animation unless it runs; it
    // ends at the first interval that ends while the page is not shown.
    void setPageShown(bool shown, std::chrono::milliseconds firstInterval);
    bool running() const { return timer_.isActive(); }
    // Ends the animation now.
    void stop() { timer_.stop(); }

private:
    void step();

    Tick tick_;
    QTimer timer_;
    bool shown_ = false;
};

} // namespace zantor::app
