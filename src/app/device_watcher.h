#pragma once

#include "device/device_link.h"
#include "platform/hid/hid_backend.h"

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace zantor::app {

// Device arrivals and removals on the window's thread: applies the backend's broadcasts to the
// link (which rescans on an arrival) and says what became of the mouse.
class DeviceWatcher final : public QObject {
    Q_OBJECT
public:
    DeviceWatcher(hid::HidBackend& backend, device::DeviceLink& link, QObject* parent = nullptr);

    // Takes the broadcasts waiting now (also called by the notifier).
    void processNotifications();

signals:
    void mouseArrived();
    void mouseRemoved();
    // The mouse is plugged in and settled, but its collections stay closed (the link's
    // openFailures() say why).
    void mouseUnreachable();

private:
    hid::HidBackend& backend_;
    device::DeviceLink& link_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace zantor::app
