/*
 * Checks that DeviceWatcher notices the simulated mouse going and coming. After unplug it emits
 * mouseRemoved with the DeviceLink disconnected, and after plug it emits mouseArrived with the
 * link connected and open for writing again.
 */
#include "app/device_watcher.h"
#include "protocol/clock.h"
#include "simulator/simulated_mouse.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zantor::app {
namespace {

TEST(DeviceWatcher, ReportsRemovalAndArrivalOfTheMouse) {
    protocol::SteadyClock clock;
    simulator::SimulatedMouse mouse(clock);
    device::DeviceLink link(mouse);
    DeviceWatcher watcher(mouse, link);
    // Scan must find the mouse first, so that the unplug counts as a removal.
    ASSERT_TRUE(link.Scan());
    QSignalSpy removed(&watcher, &DeviceWatcher::mouseRemoved);
    QSignalSpy arrived(&watcher, &DeviceWatcher::mouseArrived);

    mouse.unplug();
    ASSERT_TRUE(removed.wait(2000));
    EXPECT_FALSE(link.connected());
    mouse.plug();
    ASSERT_TRUE(arrived.wait(2000));
    EXPECT_TRUE(link.connected());
    EXPECT_TRUE(link.writeOpen());
}

} // namespace
} // namespace zantor::app
