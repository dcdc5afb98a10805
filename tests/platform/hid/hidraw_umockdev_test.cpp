// The hidraw backend through the real libudev over umockdev's fake device tree: listing,
// descriptors read from sysfs, opening nodes and hotplug events. Runs under umockdev-wrapper.
#include "cli/device_commands.h"
#include "device/device_link.h"
#include "platform/hid/hidraw_backend.h"
#include "platform/hid/umockdev_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
// umockdev's test bed hands its work to a GLib worker thread. GLib is not built with the
// sanitizer, so its own locking is invisible to it and it reports races inside GLib.
extern "C" const char* __tsan_default_suppressions() {
    // One suppression per line, each a race entry naming a library.
    return "race:libglib-2.0.so\nrace:libumockdev.so\n";
}
#endif
#endif

namespace zantor::hid {
namespace {

using device::DeviceChangeOutcome;
using test::HidrawUmockdevTest;
using test::kKeyboardDescriptor;
using test::kMouseDescriptor;

// The mouse's single node yields two collections, listed as #0 and #1 on /dev/hidraw0. The
// keyboard yields a third, so entries come node by node and then by collection index.
TEST_F(HidrawUmockdevTest, ListsEveryCollectionOfEveryNode) {
    const std::string mouse = addMouse(0, 1);
    const std::string keyboard =
        addNode(1, "0003:046D:C31C.0002", "0003:0000046D:0000C31C", kKeyboardDescriptor);
    HidrawBackend backend;
    const auto interfaces = backend.enumerate();
    ASSERT_EQ(interfaces.size(), 3u);

    EXPECT_EQ(interfaces[0]->path, mouse + "#0");
    EXPECT_EQ(interfaces[0]->node, "/dev/hidraw0");
    EXPECT_EQ(interfaces[0]->attributes, (HidAttributes{0x18F8, 0x1086}));
    EXPECT_EQ(interfaces[0]->caps, (HidCaps{0xFF00, 0x0001, 8, 0, 0}));
    EXPECT_EQ(interfaces[1]->path, mouse + "#1");
    EXPECT_EQ(interfaces[1]->caps, (HidCaps{0xFF01, 0x0001, 0, 0, 8}));
    EXPECT_EQ(interfaces[2]->path, keyboard + "#0");
    EXPECT_EQ(interfaces[2]->node, "/dev/hidraw1");
    EXPECT_EQ(interfaces[2]->attributes, (HidAttributes{0x046D, 0xC31C}));
    EXPECT_EQ(interfaces[2]->caps, (HidCaps{0x0001, 0x0006, 9, 2, 0}));
}

// Three nodes give four entries. The node with no descriptor file gives one entry with empty caps
// and a note naming the file. The two-byte descriptor gives a parse note. The node with an
// unreadable id has no attributes, yet its mouse descriptor still gives two collections.
TEST_F(HidrawUmockdevTest, NodesThatCannotBeDescribedAreStillListed) {
    addNode(0, "0003:18F8:1086.0001", "0003:000018F8:00001086", nullptr);
    addNode(1, "0003:18F8:1086.0002", "0003:000018F8:00001086", "A101");
    addNode(2, "0003:1234:5678.0003", "garbage", kMouseDescriptor);
    HidrawBackend backend;
    const auto interfaces = backend.enumerate();
    ASSERT_EQ(interfaces.size(), 4u);
    EXPECT_EQ(interfaces[0]->caps, HidCaps{});
    EXPECT_NE(interfaces[0]->note.find("report_descriptor: No such file or directory"),
              std::string::npos)
        << interfaces[0]->note;
    EXPECT_EQ(interfaces[1]->note,
              "bad report descriptor at byte 2: collection not closed at the end of the "
              "descriptor");
    EXPECT_FALSE(interfaces[2]->attributes);
    EXPECT_EQ(interfaces[2]->caps.usagePage, 0xFF00);

    // Scan succeeds on a matching node even though neither of its collections can be opened for
    // reading or writing.
    device::DeviceLink link(backend);
    EXPECT_TRUE(link.Scan()); // the mouse is seen, though it offers no usable collection
    EXPECT_FALSE(link.readOpen());
    EXPECT_FALSE(link.writeOpen());
}

class HidrawUmockdevProductTest : public HidrawUmockdevTest,
                                  public ::testing::WithParamInterface<const char*> {};

// For either product ID, the read side takes the 8-byte input collection and the write side the
// 8-byte feature collection, and devicePath names the write one (#1). The keyboard on node 0 is
// passed over.
TEST_P(HidrawUmockdevProductTest, ScanOpensBothCollections) {
    addNode(0, "0003:046D:C31C.0001", "0003:0000046D:0000C31C", kKeyboardDescriptor);
    const std::string mouse = addMouse(1, 2, GetParam());
    HidrawBackend backend;
    device::DeviceLink link(backend);
    ASSERT_TRUE(link.Scan());
    EXPECT_TRUE(link.readOpen());
    EXPECT_TRUE(link.writeOpen());
    EXPECT_EQ(link.devicePath(), mouse + "#1");
    EXPECT_EQ(link.readCaps().inputReportByteLength, 8);
    EXPECT_EQ(link.writeCaps().featureReportByteLength, 8);
    EXPECT_TRUE(link.openFailures().empty());
}

// Product IDs are written as in sysfs uevent ids, and both must be taken as the mouse.
INSTANTIATE_TEST_SUITE_P(EitherProduct, HidrawUmockdevProductTest,
                         ::testing::Values("00001086", "00000FC0"));

TEST_F(HidrawUmockdevTest, FollowsRemovalAndArrival) {
    const std::string keyboard =
        addNode(0, "0003:046D:C31C.0001", "0003:0000046D:0000C31C", kKeyboardDescriptor);
    const std::string first = addMouse(1, 2);
    HidrawBackend backend;
    device::DeviceLink link(backend);
    ASSERT_TRUE(link.Scan());
    ASSERT_GE(backend.notificationFd(), 0);

    // Removing a device that is not the connected mouse yields None and leaves the link connected.
    uevent(keyboard, "remove");
    ASSERT_TRUE(waitReadable(backend.notificationFd()));
    EXPECT_EQ(link.processNotifications(), std::vector{DeviceChangeOutcome::None});
    EXPECT_TRUE(link.connected());

    uevent(first, "remove");
    umockdev_testbed_remove_device(testbed_, first.c_str());
    // The node is already out of the tree, but the remove event has not been processed yet. open
    // says the device is gone instead of giving errno text.
    auto gone = backend.open(first + "#1", OpenMode::Write); // before the event is taken
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().message, "cannot open /dev/hidraw1: the device is gone");
    ASSERT_TRUE(waitReadable(backend.notificationFd()));
    EXPECT_EQ(link.processNotifications(),
              (std::vector{DeviceChangeOutcome::None, DeviceChangeOutcome::Removed}));
    EXPECT_FALSE(link.connected());

    // Plugged in again, with a new attach number; adding it to the tree sends "add".
    const std::string second = addMouse(2, 3);
    ASSERT_TRUE(waitReadable(backend.notificationFd()));
    EXPECT_EQ(link.processNotifications(), std::vector{DeviceChangeOutcome::Arrived});
    EXPECT_TRUE(link.connected());
    EXPECT_TRUE(link.writeOpen());
    EXPECT_EQ(link.devicePath(), second + "#1");
}

// The backend is never scanned or matched, so the remove event makes the fd readable but
// takeNotifications hands back nothing.
TEST_F(HidrawUmockdevTest, ChangesBeforeTheFirstMatchAreNotDelivered) {
    const std::string mouse = addMouse(0, 1);
    HidrawBackend backend;
    uevent(mouse, "remove");
    ASSERT_TRUE(waitReadable(backend.notificationFd()));
    EXPECT_TRUE(backend.takeNotifications().empty());
}

// Without all, only the mouse is listed: a line for its USB device, then one indented line per
// collection with its sizes and whether it opens.
TEST_F(HidrawUmockdevTest, DevicesCommandListsTheMouse) {
    const std::string mouse = addMouse(0, 1);
    addNode(1, "0003:046D:C31C.0002", "0003:0000046D:0000C31C", kKeyboardDescriptor);
    std::ostringstream out, err;
    EXPECT_EQ(cli::devicesCommand({}, {}, out, err), 0);
    EXPECT_EQ(out.str(), usbDevice(0) + "  no serial  /dev/hidraw0\n  " + mouse +
                             "#0  /dev/hidraw0  18F8:1086  usage FF00:0001  input 8  "
                             "output 0  feature 0  can open\n  " +
                             mouse +
                             "#1  /dev/hidraw0  18F8:1086  usage FF01:0001  input 0  "
                             "output 0  feature 8  can open\n");
    EXPECT_EQ(err.str(), "");

    std::ostringstream all;
    // With all set, the keyboard on /dev/hidraw1 is listed too.
    EXPECT_EQ(cli::devicesCommand({}, {.all = true}, all, err), 0);
    EXPECT_NE(all.str().find("/dev/hidraw1  046D:C31C  usage 0001:0006  input 9  output 2"),
              std::string::npos)
        << all.str();
}

// Without a mouse, devicesCommand and requireMouse both return kExitNoMouse and print the same
// line.
TEST_F(HidrawUmockdevTest, NoMouseMeansStatusTwo) {
    addNode(0, "0003:046D:C31C.0001", "0003:0000046D:0000C31C", kKeyboardDescriptor);
    std::ostringstream out, err;
    EXPECT_EQ(cli::devicesCommand({}, {}, out, err), kExitNoMouse);
    EXPECT_EQ(err.str(), "zantorctl: no ZANTOR mouse found\n");

    HidrawBackend backend;
    device::DeviceLink link(backend);
    std::ostringstream required;
    EXPECT_EQ(cli::requireMouse(link, required), kExitNoMouse);
    EXPECT_EQ(required.str(), "zantorctl: no ZANTOR mouse found\n");
}

} // namespace
} // namespace zantor::hid
