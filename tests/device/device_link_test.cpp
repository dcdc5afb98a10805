/*
 * Tests DeviceLink against a FakeHidBackend that lists interfaces and records every open, send,
 * registration and enumeration. A scan looks at most at SCAN_LIMIT interface indexes and accepts
 * only the expected vendor and products. It opens the event collection (usage page 0xFF00) for
 * reading and the command collection (0xFF01) for writing, and it stops early only once both are
 * open. OnDeviceChange and processNotifications turn arrival, removal, tree-change and settled
 * events into rescans and into Arrived, Removed or Unreachable outcomes. Other tests cover
 * SendPin, which ties one thread's sends to a single connection, and the grouping of several
 * mice's collections so that a chosen mouse can be picked by any of its names.
 */
#include "device/device_link.h"
#include "support/fake_hid_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <thread>

namespace zantor::device {
namespace {

using hid::DeviceEvent;
using hid::OpenMode;
using test::FakeHidBackend;

// Each added interface is named after its index in the list, so "otherN" sits at index N.
void addOthers(FakeHidBackend& system, int count) {
    for (int i = 0; i < count; ++i)
        system.entries.push_back(FakeHidBackend::Entry{
            FakeHidBackend::otherInterface("other" + std::to_string(system.entries.size()))});
}

void addMouse(FakeHidBackend& system, const std::string& path, std::uint16_t page) {
    system.entries.push_back(FakeHidBackend::Entry{FakeHidBackend::mouseInterface(path, page)});
}

// Counts an open of the path in any mode, whether Query, Read or Write.
bool wasOpened(const FakeHidBackend& system, const std::string& path) {
    return std::any_of(system.opened.begin(), system.opened.end(),
                       [&](const auto& o) { return o.first == path; });
}

// backend is declared before link, so it already exists when link is built on it.
class DeviceLinkTest : public ::testing::Test {
protected:
    void others(int count) { addOthers(backend, count); }
    void mouse(const std::string& path, std::uint16_t page) { addMouse(backend, path, page); }
    // Entries are nullable slots, and this assumes the last one holds an interface.
    FakeHidBackend::Entry& last() { return *backend.entries.back(); }
    bool wasOpened(const std::string& path) const { return device::wasOpened(backend, path); }

    FakeHidBackend backend;
    DeviceLink link{backend};
};

// In the first case the mouse sits at indexes 98 and 99, inside the limit. In the second it sits
// at 100 and 101, just past it. In the third, 50 empty slots come first and the scan must step
// over them to reach the mouse at 90 and 91.
TEST(DeviceLinkScan, LooksAtTheFirstHundredInterfacesOnly) {
    struct Case {
        const char* name;
        std::function<void(FakeHidBackend&)> build;
        bool found;
    } cases[] = {
        {"the mouse at indexes 98 and 99 is found",
         [](FakeHidBackend& s) {
             addOthers(s, 98);
             addMouse(s, "mouse-r", 0xFF00);
             addMouse(s, "mouse-w", 0xFF01);
         },
         true},
        {"the mouse beyond index 99 is never examined",
         [](FakeHidBackend& s) {
             addOthers(s, 100);
             addMouse(s, "mouse-r", 0xFF00);
             addMouse(s, "mouse-w", 0xFF01);
         },
         false},
        {"missing interfaces below 100 do not end the scan",
         [](FakeHidBackend& s) {
             s.entries.resize(50);
             addOthers(s, 40);
             addMouse(s, "mouse-r", 0xFF00);
             addMouse(s, "mouse-w", 0xFF01);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHidBackend system;
        c.build(system);
        DeviceLink link(system);
        EXPECT_EQ(link.Scan(), c.found);
        EXPECT_EQ(link.connected(), c.found);
        const auto queried =
            std::count_if(system.opened.begin(), system.opened.end(),
                          [](const auto& o) { return o.second == OpenMode::Query; });
        // Only a bounded number of interfaces are opened for querying, whatever the list holds.
        EXPECT_LE(queried, SCAN_LIMIT);
        EXPECT_EQ(wasOpened(system, "mouse-w"), c.found);
        if (!c.found) {
            // A mouse past the limit is never opened in any mode.
            EXPECT_FALSE(wasOpened(system, "mouse-r"));
        }
    }
}

// The same vendor with either product 0x1086 or 0x0FC0 matches, but another product or vendor does
// not, and only a match is registered.
TEST_F(DeviceLinkTest, AcceptsEitherProductOfTheVendor) {
    struct Case {
        std::uint16_t vendor, product;
        bool found;
    } cases[] = {{0x18F8, 0x1086, true},
                 {0x18F8, 0x0FC0, true},
                 {0x18F8, 0x1087, false},
                 {0x18F9, 0x1086, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vendor) + ":" + std::to_string(c.product));
        FakeHidBackend system;
        auto interface = FakeHidBackend::mouseInterface("m", 0xFF01);
        interface.attributes = hid::HidAttributes{c.vendor, c.product};
        system.entries.push_back(FakeHidBackend::Entry{interface});
        DeviceLink scanner(system);
        EXPECT_EQ(scanner.Scan(), c.found);
        EXPECT_EQ(scanner.writeOpen(), c.found);
        EXPECT_EQ(system.registrations, c.found ? 1 : 0);
    }
}

// The event collection alone makes the mouse seen but not connected. SendCommand then refuses
// without reaching the backend and records why.
TEST_F(DeviceLinkTest, WithoutTheCommandCollectionTheMouseIsSeenButNotConnected) {
    others(3);
    mouse("mouse-r", 0xFF00);
    others(3);
    EXPECT_TRUE(link.Scan());
    EXPECT_TRUE(link.mouseSeen());
    EXPECT_FALSE(link.connected());
    EXPECT_TRUE(link.readOpen());
    EXPECT_FALSE(link.writeOpen());
    EXPECT_EQ(link.devicePath(), "mouse-r");

    const protocol::CommandReport report{0x07, 0x10, 0x01, 0x01};
    EXPECT_FALSE(link.SendCommand(report));
    EXPECT_TRUE(backend.sent.empty());
    EXPECT_EQ(link.lastSendFailure(), "the mouse's command collection is not open");
}

// Each change rescans while the link is not connected, which gives three enumerations in all. The
// scan that finally opens the command collection reports Arrived with a new connection value. Once
// connected, a further tree change does not scan.
TEST_F(DeviceLinkTest, ChangesRescanUntilBothCollectionsAreOpen) {
    // The boot-mouse node of the mouse comes first; its vendor node, then the access to it,
    // come with later changes.
    auto boot = FakeHidBackend::mouseInterface("mouse-boot", 0x0001);
    boot.caps.usage = 0x0002;
    backend.entries.push_back(FakeHidBackend::Entry{boot});
    EXPECT_EQ(link.OnDeviceChange(DeviceEvent::Arrival, {true, "mouse-boot"}),
              DeviceChangeOutcome::None);
    EXPECT_TRUE(link.mouseSeen());
    EXPECT_FALSE(link.connected());

    mouse("mouse-r", 0xFF00);
    mouse("mouse-w", 0xFF01);
    last().writeError = EACCES;
    EXPECT_EQ(link.OnDeviceChange(DeviceEvent::Arrival, {true, "mouse-w"}),
              DeviceChangeOutcome::None);
    EXPECT_FALSE(link.connected());
    EXPECT_TRUE(link.readOpen());

    last().writeError = 0;
    const auto before = link.connection();
    EXPECT_EQ(link.OnDeviceChange(DeviceEvent::TreeChanged, {true, "mouse-w"}),
              DeviceChangeOutcome::Arrived);
    EXPECT_TRUE(link.connected());
    EXPECT_NE(link.connection(), before);
    EXPECT_EQ(backend.enumerations, 3);

    EXPECT_EQ(link.OnDeviceChange(DeviceEvent::TreeChanged, {true, "mouse-w"}),
              DeviceChangeOutcome::None);
    EXPECT_EQ(backend.enumerations, 3);
}

// Once both collections are open the scan stops, so the later pointer collection is never opened.
// The registration count of 2 counts only the two interfaces seen before the stop.
TEST_F(DeviceLinkTest, StopsOnceBothHandlesAreOpen) {
    others(3);
    mouse("mouse-r", 0xFF00);
    mouse("mouse-w", 0xFF01);
    mouse("mouse-pointer", 0x0001); // the same mouse's pointer collection comes later
    others(3);
    EXPECT_TRUE(link.Scan());
    EXPECT_EQ(link.devicePath(), "mouse-w");
    EXPECT_FALSE(wasOpened("mouse-pointer"));
    EXPECT_FALSE(wasOpened("other5"));
    EXPECT_EQ(backend.registrations, 2); // once per matching interface
}

// If the command collection cannot be opened, the scan goes on to the end. devicePath then becomes
// the last match, and each match is registered.
TEST_F(DeviceLinkTest, GoesOnToTheEndWhenACollectionCannotBeOpened) {
    others(2);
    mouse("mouse-r", 0xFF00);
    mouse("mouse-w", 0xFF01);
    last().writeError = EACCES;
    others(50);
    mouse("mouse-pointer", 0x0001);
    others(10);
    EXPECT_TRUE(link.Scan());
    EXPECT_FALSE(link.connected());
    EXPECT_TRUE(link.readOpen());
    EXPECT_FALSE(link.writeOpen());
    EXPECT_TRUE(wasOpened("other60"));
    EXPECT_EQ(link.devicePath(), "mouse-pointer"); // the last match of the scan
    EXPECT_EQ(backend.registrations, 3);
    // Only the failed write open is recorded, with its path, its mode and the EACCES code.
    const auto failures = link.openFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].path, "mouse-w");
    EXPECT_EQ(failures[0].mode, OpenMode::Write);
    EXPECT_EQ(failures[0].error.code, EACCES);
}

// A failed query or missing attributes rule an interface out, so nothing is registered. A later
// scan still finds the mouse that is added afterwards.
TEST_F(DeviceLinkTest, SkipsInterfacesWhoseQueryOrAttributesFail) {
    mouse("broken-query", 0xFF00);
    last().queryError = ENOENT;
    mouse("broken-attributes", 0xFF01);
    last().noAttributes = true;
    EXPECT_FALSE(link.Scan());
    EXPECT_EQ(backend.registrations, 0);

    mouse("mouse-r", 0xFF00);
    mouse("mouse-w", 0xFF01);
    EXPECT_TRUE(link.Scan());
    EXPECT_EQ(link.devicePath(), "mouse-w");
    // The interface with no attributes is not a match, so its query handle is not kept open.
    EXPECT_EQ(backend.openCount("broken-attributes", OpenMode::Query), 0);
}

// openCount counts the handles that are open now. Query handles of non-matches are closed, while
// each match keeps its query handle plus its read or write handle, which makes 4.
TEST_F(DeviceLinkTest, KeepsQueryHandlesOfMatchesAndClosesThePreviousConnection) {
    others(2);
    mouse("mouse-r", 0xFF00);
    mouse("mouse-w", 0xFF01);
    ASSERT_TRUE(link.Scan());
    EXPECT_EQ(backend.openCount("other0", OpenMode::Query), 0);
    EXPECT_EQ(backend.openCount("mouse-r", OpenMode::Query), 1);
    EXPECT_EQ(backend.openCount("mouse-w", OpenMode::Query), 1);
    EXPECT_EQ(backend.openCount("mouse-r", OpenMode::Read), 1);
    EXPECT_EQ(backend.openCount("mouse-w", OpenMode::Write), 1);
    EXPECT_EQ(backend.openCount(), 4);

    // Rescanning the same mouse closes the previous handles, so the count stays at 4 instead of
    // growing.
    for (int again = 0; again < 3; ++again)
        ASSERT_TRUE(link.Scan());
    EXPECT_EQ(backend.openCount(), 4);

    backend.entries.clear();
    // A scan that finds nothing closes every handle, so reading fails afterwards.
    EXPECT_FALSE(link.Scan());
    EXPECT_EQ(backend.openCount(), 0);
    EXPECT_FALSE(link.ReadEvent());
}

TEST_F(DeviceLinkTest, SendsTheFeatureLengthOfTheCommandCollection) {
    struct Case {
        std::uint16_t featureLength;
        const char* sent;
    } cases[] = {
        {8, "07 10 05 05 AA AA AA AA"}, {10, "07 10 05 05 AA AA AA AA 00 00"}, {4, "07 10 05 05"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.featureLength);
        FakeHidBackend system;
        auto interface = FakeHidBackend::mouseInterface("mouse-w", 0xFF01);
        interface.caps.featureReportByteLength = c.featureLength;
        system.entries.push_back(FakeHidBackend::Entry{interface});
        DeviceLink scanner(system);
        ASSERT_TRUE(scanner.Scan());
        const protocol::CommandReport report{0x07, 0x10, 0x05, 0x05, 0xAA, 0xAA, 0xAA, 0xAA};
        EXPECT_TRUE(scanner.SendCommand(report));
        ASSERT_EQ(system.sent.size(), 1u);
        EXPECT_EQ(system.sent[0].second, c.sent);
    }
}

TEST_F(DeviceLinkTest, APinnedThreadSendsToItsConnectionOnly) {
    mouse("mouse-r", 0xFF00);
    mouse("mouse-w", 0xFF01);
    ASSERT_TRUE(link.Scan());
    const protocol::CommandReport report{0x07, 0x15, 0x04};
    {
        // The pin ties this thread's sends to the current connection. A rescan creates a new
        // connection even for the same mouse, and this thread's sends are then refused.
        const DeviceLink::SendPin pin(link, link.connection());
        EXPECT_TRUE(link.SendCommand(report));
        ASSERT_TRUE(link.Scan()); // the mouse again, but another connection
        EXPECT_FALSE(link.SendCommand(report));
        EXPECT_EQ(link.lastSendFailure(), "the mouse this report was meant for is gone");
        bool otherThread = false;
        // The other thread is not pinned, so its send goes to the new connection.
        std::thread([&] { otherThread = link.SendCommand(report); }).join();
        EXPECT_TRUE(otherThread) << "the pin holds for its own thread only";
    }
    EXPECT_TRUE(link.SendCommand(report));
    // The three sends are the first pinned one, the other thread's and the one after the pin ends.
    EXPECT_EQ(backend.sent.size(), 3u);
}

// Before any scan nothing is open and nothing has been enumerated.
TEST_F(DeviceLinkTest, NothingOpenBeforeTheFirstScan) {
    const protocol::CommandReport report{0x07, 0x20};
    EXPECT_FALSE(link.SendCommand(report));
    EXPECT_FALSE(link.ReadEvent());
    EXPECT_FALSE(link.connected());
    EXPECT_EQ(backend.enumerations, 0);
}

// A second arrival or a tree change while connected does not scan. A removal counts only if it is
// an interface broadcast naming devicePath, compared without regard to case, so Mouse-R, the event
// collection, is ignored. Once the link is disconnected, a tree change scans again.
TEST_F(DeviceLinkTest, DeviceChanges) {
    mouse("Mouse-R", 0xFF00);
    mouse("Mouse-W", 0xFF01);
    struct Step {
        const char* name;
        DeviceEvent event;
        hid::DeviceBroadcast data;
        DeviceChangeOutcome outcome;
        bool connected;
        int enumerations; // scans so far
    } steps[] = {
        {"arrival scans", DeviceEvent::Arrival, {true, "x"}, DeviceChangeOutcome::Arrived, true, 1},
        {"a second arrival does nothing",
         DeviceEvent::Arrival,
         {true, "y"},
         DeviceChangeOutcome::None,
         true,
         1},
        {"tree change while connected",
         DeviceEvent::TreeChanged,
         {},
         DeviceChangeOutcome::None,
         true,
         1},
        {"removal of another device",
         DeviceEvent::RemoveComplete,
         {true, "Mouse-R"},
         DeviceChangeOutcome::None,
         true,
         1},
        {"removal that is no interface",
         DeviceEvent::RemoveComplete,
         {false, "Mouse-W"},
         DeviceChangeOutcome::None,
         true,
         1},
        {"removal named in other case",
         DeviceEvent::RemoveComplete,
         {true, "mOUSE-w"},
         DeviceChangeOutcome::Removed,
         false,
         1},
        {"other events do nothing",
         DeviceEvent::Other,
         {true, "Mouse-W"},
         DeviceChangeOutcome::None,
         false,
         1},
        {"tree change while disconnected scans",
         DeviceEvent::TreeChanged,
         {},
         DeviceChangeOutcome::Arrived,
         true,
         2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(link.OnDeviceChange(s.event, s.data), s.outcome);
        EXPECT_EQ(link.connected(), s.connected);
        EXPECT_EQ(backend.enumerations, s.enumerations);
    }

    // Removal leaves the handles but ends the connection; the next scan finds nothing and
    // gives no outcome.
    const auto before = link.connection();
    // Removal ends the connection, and its value changes, but the handles stay open until the next
    // scan.
    EXPECT_EQ(link.OnDeviceChange(DeviceEvent::RemoveComplete, {true, "MOUSE-W"}),
              DeviceChangeOutcome::Removed);
    EXPECT_TRUE(link.writeOpen());
    EXPECT_NE(link.connection(), before);
    backend.entries.clear();
    backend.pending = {{DeviceEvent::Arrival, {true, "Mouse-W"}},
                       {DeviceEvent::Arrival, {true, "Mouse-R"}}};
    const int scans = backend.enumerations;
    // Two queued arrivals lead to a single scan once the queue is drained. That scan finds no
    // interfaces and closes the handles.
    EXPECT_EQ(link.processNotifications(), (std::vector{DeviceChangeOutcome::None}));
    EXPECT_EQ(backend.enumerations, scans + 1) << "one scan once the queue is drained";
    EXPECT_FALSE(link.connected());
    EXPECT_FALSE(link.writeOpen());
}

// A removal in the queue is reported before the one scan that follows it, so the result is Removed
// followed by Arrived, with two enumerations in all.
TEST_F(DeviceLinkTest, AQueueOfChangesIsScannedOnceAfterItsRemovals) {
    mouse("mouse-r", 0xFF00);
    mouse("mouse-w", 0xFF01);
    ASSERT_TRUE(link.Scan());
    // Unplugged and plugged in again between two looks at the queue: the removal is told
    // first, then the scan finds the mouse there again.
    backend.pending = {{DeviceEvent::Arrival, {true, "mouse-r"}},
                       {DeviceEvent::RemoveComplete, {true, "mouse-w"}},
                       {DeviceEvent::Arrival, {true, "mouse-w"}}};
    EXPECT_EQ(link.processNotifications(),
              (std::vector{DeviceChangeOutcome::Removed, DeviceChangeOutcome::Arrived}));
    EXPECT_TRUE(link.connected());
    EXPECT_EQ(backend.enumerations, 2);
}

// Settled is reported as Unreachable only while the mouse is seen but still not connected after a
// failed open. Once the open succeeds, the same events give just Arrived.
TEST_F(DeviceLinkTest, AMouseStillClosedOnceSettledIsToldAndOpensOnTheNextChange) {
    mouse("mouse-r", 0xFF00);
    mouse("mouse-w", 0xFF01);
    last().writeError = EACCES; // the rule's access not there yet
    backend.pending = {{DeviceEvent::Arrival, {true, "mouse-w"}}};
    EXPECT_EQ(link.processNotifications(), (std::vector{DeviceChangeOutcome::None}));

    backend.pending = {{DeviceEvent::Settled, {true, "mouse-w"}}};
    EXPECT_EQ(link.processNotifications(), (std::vector{DeviceChangeOutcome::Unreachable}));
    ASSERT_EQ(link.openFailures().size(), 1u);
    EXPECT_EQ(link.openFailures().front().error.code, EACCES);

    last().writeError = 0;
    backend.pending = {{DeviceEvent::TreeChanged, {true, "mouse-w"}},
                       {DeviceEvent::Settled, {true, "mouse-w"}}};
    EXPECT_EQ(link.processNotifications(), (std::vector{DeviceChangeOutcome::Arrived}));
    EXPECT_TRUE(link.connected());
}

// With only the boot-mouse node present there is no failed open of the vendor collections, so
// Settled gives None.
TEST_F(DeviceLinkTest, ASettledMouseWithoutItsVendorNodeYetIsNotTold) {
    auto boot = FakeHidBackend::mouseInterface("mouse-boot", 0x0001);
    boot.caps.usage = 0x0002;
    backend.entries.push_back(FakeHidBackend::Entry{boot});
    backend.pending = {{DeviceEvent::Settled, {true, "mouse-boot"}}};
    EXPECT_EQ(link.processNotifications(), (std::vector{DeviceChangeOutcome::None}));
    EXPECT_TRUE(link.mouseSeen());
}

// Two mice plugged in: the USB devices 1-1 (serial AAA) and 1-2 (serial BBB), each with an event
// and a command collection, listed in `order` ("A-r" is mouse A's event collection).
using Ends = std::pair<std::string, std::string>; // where it reads, where it sends

// Each name's first letter picks the mouse and its third letter picks the collection, where r
// means the event page and w the command page.
class TwoMiceTest : public ::testing::Test {
protected:
    void plug(std::initializer_list<const char*> order) {
        for (const std::string name : order) {
            const bool a = name[0] == 'A';
            auto interface = FakeHidBackend::mouseInterface(name, name[2] == 'r' ? 0xFF00 : 0xFF01);
            interface.node = a ? "/dev/hidraw1" : "/dev/hidraw2";
            interface.device = a ? "/sys/devices/usb1/1-1" : "/sys/devices/usb1/1-2";
            interface.serial = a ? "AAA" : "BBB";
            backend.entries.push_back(FakeHidBackend::Entry{interface});
        }
    }
    // Finds the entry with that interface path, skipping empty slots, and throws if there is none.
    FakeHidBackend::Entry& entry(const std::string& path) {
        for (auto& e : backend.entries)
            if (e && e->interface.path == path)
                return *e;
        throw std::logic_error("no entry " + path);
    }
    // Where the connection reads and where its commands go.
    Ends connection() {
        std::string read;
        for (const std::string path : {"A-r", "B-r"})
            if (backend.openCount(path, OpenMode::Read) > 0)
                read += path;
        backend.sent.clear();
        std::string sent;
        if (link.SendCommand(std::vector<std::uint8_t>{0x07, 0x10}))
            sent = backend.sent.back().first;
        return {read, sent};
    }

    FakeHidBackend backend;
    DeviceLink link{backend};
};

// Collections are paired by mouse rather than by list order, so A's read and write are joined even
// though B's sit between them.
TEST_F(TwoMiceTest, AScanPairsTheCollectionsOfOneMouse) {
    plug({"A-r", "B-r", "B-w", "A-w"});
    ASSERT_TRUE(link.Scan());
    EXPECT_TRUE(link.connected());
    EXPECT_EQ(connection(), Ends("A-r", "A-w"));
    EXPECT_EQ(link.mouse().serial, "AAA");
    EXPECT_EQ(link.devicePath(), "A-w");
}

// A's write open fails, and B's command collection is not joined to A's event collection to make
// up a connection.
TEST_F(TwoMiceTest, AMouseThatCannotBeOpenedIsNotMadeUpFromTheOther) {
    plug({"A-r", "A-w", "B-r", "B-w"});
    entry("A-w").writeError = EACCES;
    EXPECT_TRUE(link.Scan());
    EXPECT_FALSE(link.connected());
    EXPECT_EQ(connection(), Ends("A-r", ""));
    ASSERT_EQ(link.openFailures().size(), 1u);
    EXPECT_EQ(link.openFailures()[0].path, "A-w");
}

// A has no command collection yet, so the whole mouse B is chosen instead.
TEST_F(TwoMiceTest, AMouseStillArrivingWaitsBehindAWholeOne) {
    plug({"A-r", "B-w", "B-r"});
    ASSERT_TRUE(link.Scan());
    EXPECT_TRUE(link.connected());
    EXPECT_EQ(connection(), Ends("B-r", "B-w"));
    EXPECT_EQ(link.mouse().serial, "BBB");
}

TEST_F(TwoMiceTest, TheChosenMouseIsTakenByAnyNameOfIt) {
    plug({"A-r", "A-w", "B-r", "B-w"});
    // A mouse can be chosen by its serial, a node, its device path or an interface path, and each
    // of these picks B.
    for (const char* choice : {"BBB", "/dev/hidraw2", "/sys/devices/usb1/1-2", "B-w"}) {
        SCOPED_TRACE(choice);
        link.choose(choice);
        ASSERT_TRUE(link.Scan());
        EXPECT_TRUE(link.connected());
        EXPECT_EQ(connection(), Ends("B-r", "B-w"));
        EXPECT_EQ(link.mouse().device, "/sys/devices/usb1/1-2");
    }
    // A choice that matches no mouse leaves nothing seen and nothing open.
    link.choose("CCC");
    EXPECT_FALSE(link.Scan());
    EXPECT_FALSE(link.connected());
    EXPECT_FALSE(link.mouseSeen());
    EXPECT_EQ(connection(), Ends("", ""));

    link.choose({}); // the first listed again
    ASSERT_TRUE(link.Scan());
    EXPECT_EQ(connection(), Ends("A-r", "A-w"));
}

// Only a removal of the connected mouse's own command path ends the connection.
TEST_F(TwoMiceTest, TheRemovalOfTheOtherMouseLeavesTheConnection) {
    plug({"A-r", "A-w", "B-r", "B-w"});
    link.choose("AAA");
    ASSERT_TRUE(link.Scan());
    EXPECT_EQ(link.OnDeviceChange(DeviceEvent::RemoveComplete, {true, "B-w"}),
              DeviceChangeOutcome::None);
    EXPECT_TRUE(link.connected());
    EXPECT_EQ(link.OnDeviceChange(DeviceEvent::RemoveComplete, {true, "A-w"}),
              DeviceChangeOutcome::Removed);
}

TEST(MouseList, GroupsTheCollectionsOfEachMouse) {
    // Interfaces with the same device string group into one mouse, and the serial is made from
    // that device string.
    auto interface = [](const char* path, const char* node, const char* device) {
        auto i = FakeHidBackend::mouseInterface(path, 0xFF00);
        i.node = node;
        i.device = device;
        i.serial = std::string("S") + device;
        return std::optional(i);
    };
    const std::vector<std::optional<hid::HidInterface>> interfaces{
        interface("a0", "/dev/hidraw0", "a"),
        std::optional(FakeHidBackend::otherInterface("keyboard")),
        interface("b0", "/dev/hidraw2", "b"),
        std::nullopt,
        interface("a1", "/dev/hidraw1", "a"),
        interface("a2", "/dev/hidraw1", "a"),
    };
    // Empty slots and the keyboard are skipped. Mouse a gets its nodes once each, in first-seen
    // order, so a1 and a2 share /dev/hidraw1.
    const auto mice = listMice(interfaces);
    ASSERT_EQ(mice.size(), 2u);
    EXPECT_EQ(mice[0].device, "a");
    EXPECT_EQ(mice[0].serial, "Sa");
    EXPECT_EQ(mice[0].nodes, (std::vector<std::string>{"/dev/hidraw0", "/dev/hidraw1"}));
    EXPECT_EQ(mice[0].interfaces.size(), 3u);
    EXPECT_EQ(mice[1].nodes, std::vector<std::string>{"/dev/hidraw2"});
    EXPECT_EQ(mouseLabel(mice[1]), "serial Sb, /dev/hidraw2");
    // Looking up a node finds the one mouse that has it. An empty name or a non-mouse interface
    // path finds none.
    EXPECT_EQ(miceNamed(mice, "/dev/hidraw1").size(), 1u);
    EXPECT_TRUE(miceNamed(mice, "").empty());
    EXPECT_TRUE(miceNamed(mice, "keyboard").empty()); // not a mouse
}

} // namespace
} // namespace zantor::device
