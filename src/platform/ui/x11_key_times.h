#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <deque>
#include <optional>

namespace zantor::ui {

// The X server's time of each key stroke, read as the stroke arrives. The accessibility bridge
// holds every key while a screen reader looks at it and hands back a copy without that time,
// late and sometimes bunched with the next: the copy finds its time here again. Strokes are
// taken in order: the bridge keeps it.
class X11KeyTimes final : public QAbstractNativeEventFilter {
public:
    X11KeyTimes() = default;
    ~X11KeyTimes() override;
    X11KeyTimes(const X11KeyTimes&) = delete;
    X11KeyTimes& operator=(const X11KeyTimes&) = delete;

    // Reads the strokes from now on (on the xcb platform only) or no longer.
    void start();
    void stop();

    // The time of the oldest stroke of `keycode` in that direction not yet taken; the strokes
    // read before it were taken by no one (the toolkit kept them) and are forgotten.
    std::optional<std::uint32_t> take(std::uint32_t keycode, bool down);
    // Whether a press of `keycode` at `time` has arrived and is not taken yet: the other half of
    // a release at that time, which makes the two the server's repeat of a held key.
    bool pressWaiting(std::uint32_t keycode, std::uint32_t time) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Stroke {
        std::uint32_t keycode;
        bool down;
        std::uint32_t time;
    };
    // More than a recording's keys ever wait for the bridge; the oldest go first.
    static constexpr std::size_t kKept = 256;
    std::deque<Stroke> strokes_;
    bool started_ = false;
};

} // namespace zantor::ui
