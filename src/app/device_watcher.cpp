/*
 * Brings the HID backend's device notifications onto the Qt event loop. It hands them to the link
 * and emits one signal for each arrival, removal or unreachable outcome.
 */
#include "app/device_watcher.h"
#include "platform/log.h"

namespace zantor::app {

DeviceWatcher::DeviceWatcher(hid::HidBackend& backend, device::DeviceLink& link, QObject* parent)
    : QObject(parent), backend_(backend), link_(link) {
    logIfFailed(backend_.registerNotifications(), "device notifications");
    // With a negative fd no notifier is made, and notifications are then taken only by explicit
    // processNotifications calls.
    if (const int fd = backend_.notificationFd(); fd >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this,
                &DeviceWatcher::processNotifications);
    }
}

void DeviceWatcher::processNotifications() {
    // Outcomes other than these three emit nothing.
    for (const auto outcome : link_.processNotifications()) {
        if (outcome == device::DeviceChangeOutcome::Arrived)
            emit mouseArrived();
        else if (outcome == device::DeviceChangeOutcome::Removed)
            emit mouseRemoved();
        else if (outcome == device::DeviceChangeOutcome::Unreachable)
            emit mouseUnreachable();
    }
}

} // namespace zantor::app
