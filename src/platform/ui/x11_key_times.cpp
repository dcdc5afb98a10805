/*
 * Records the times of key presses and releases from raw xcb events in a bounded queue, while it
 * is installed as the application's native event filter on the xcb platform. Callers look strokes
 * up by keycode and direction: take consumes the match and every older stroke, while pressWaiting
 * only looks. stop removes the filter and drops what was recorded, and the destructor calls it.
 */
#include "platform/ui/x11_key_times.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>

namespace zantor::ui {

X11KeyTimes::~X11KeyTimes() {
    stop();
}

void X11KeyTimes::start() {
    if (started_ || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QCoreApplication::instance()->installNativeEventFilter(this);
    started_ = true;
}

void X11KeyTimes::stop() {
    if (!started_)
        return;
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
    started_ = false;
    strokes_.clear();
}

std::optional<std::uint32_t> X11KeyTimes::take(std::uint32_t keycode, bool down) {
    const auto found = std::find_if(strokes_.begin(), strokes_.end(), [&](const Stroke& stroke) {
        return stroke.keycode == keycode && stroke.down == down;
    });
    if (found == strokes_.end())
        return std::nullopt;
    const std::uint32_t time = found->time;
    // Erasing up to and including the match also drops the strokes before it: from press A,
    // release A, press B, take(B, true) returns B's time and leaves the queue empty.
    strokes_.erase(strokes_.begin(), found + 1);
    return time;
}

bool X11KeyTimes::pressWaiting(std::uint32_t keycode, std::uint32_t time) const {
    return std::any_of(strokes_.begin(), strokes_.end(), [&](const Stroke& stroke) {
        return stroke.down && stroke.keycode == keycode && stroke.time == time;
    });
}

bool X11KeyTimes::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks an event sent by another client; masking it off counts such events as key
    // strokes too.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Press and release events share one layout.
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    if (strokes_.size() == kKept)
        strokes_.pop_front();
    strokes_.push_back({key->detail, type == XCB_KEY_PRESS, key->time});
    return false; // read, not taken
}

} // namespace zantor::ui
