// The mouse as it really arrives, through the real libudev and hidraw backend over umockdev's
// fake tree: nodes that appear one after the other, access that comes late, an unplug in the
// middle of a macro, and reports the mouse does not take. Runs under umockdev-wrapper.
#include "cli/commands.h"
#include "config/settings.h"
#include "device/device_context.h"
#include "device/host_buttons.h"
#include "device/settings_push.h"
#include "platform/hid/hidraw_backend.h"
#include "platform/hid/mouse_arrival_fixture.h"
#include "platform/hid/open_error.h"
#include "platform/message/user_messages.h"
#include "platform/profile/profile_store.h"
#include "protocol/clock.h"
#include "support/temp_home.h"
#include "tools/data/shipped_data.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

namespace zantor::hid {
namespace {

using namespace std::chrono_literals;
using device::DeviceChangeOutcome;
using test::eventually;
using test::MouseArrivalTest;
using test::SharedText;
using test::WithoutFileOverride;

// processNotifications returns every outcome of one batch of notifications, so the tests ask
// whether an outcome is among them instead of comparing the whole list.
bool contains(const std::vector<DeviceChangeOutcome>& outcomes, DeviceChangeOutcome outcome) {
    return std::find(outcomes.begin(), outcomes.end(), outcome) != outcomes.end();
}

// Passes everything to the hidraw backend and remembers every feature report sent, with the
// node it was sent to, whether the node took it or not.
class SendRecorder final : public HidBackend {
public:
    // Takes ownership of the backend it forwards every call to.
    explicit SendRecorder(std::unique_ptr<HidBackend> inner) : inner_(std::move(inner)) {}

    // Returns a copy taken under the lock, because handles append from whatever thread sends while
    // the test thread reads.
    std::vector<std::string> nodesSentTo() const {
        std::lock_guard lock(mutex_);
        return sent_;
    }

    std::vector<std::optional<HidInterface>> enumerate() override { return inner_->enumerate(); }
    // Finds the node behind the path by enumerating again and matching paths. If no interface
    // matches, node stays empty and this handle's sends are recorded under an empty name.
    Result<std::unique_ptr<HidHandle>> open(const std::string& path, OpenMode mode) override {
        std::string node;
        for (const auto& interface : inner_->enumerate())
            if (interface && interface->path == path)
                node = interface->node;
        auto handle = inner_->open(path, mode);
        // A failed open passes the inner error through unchanged and no recording handle is made.
        if (!handle)
            return handle.error();
        // The handle keeps a reference to this recorder, so the recorder must outlive every handle
        // it hands out.
        return std::unique_ptr<HidHandle>(new Handle(std::move(*handle), *this, node));
    }
    bool attached(const std::string& path) override { return inner_->attached(path); }
    Status registerNotifications() override { return inner_->registerNotifications(); }
    int notificationFd() const override { return inner_->notificationFd(); }
    std::vector<DeviceChange> takeNotifications() override { return inner_->takeNotifications(); }

private:
    class Handle final : public HidHandle {
    public:
        Handle(std::unique_ptr<HidHandle> inner, SendRecorder& owner, std::string node)
            : inner_(std::move(inner)), owner_(owner), node_(std::move(node)) {}
        Result<HidAttributes> attributes() override { return inner_->attributes(); }
        Result<HidCaps> capabilities() override { return inner_->capabilities(); }
        // The node is recorded before forwarding, so a report the node refuses still counts. The
        // macro test relies on this, since the test bed's nodes refuse feature reports.
        Status sendFeatureReport(std::span<const std::uint8_t> report) override {
            {
                // The owner's one mutex covers every handle, so sends from several handles never
                // interleave inside the vector.
                std::lock_guard lock(owner_.mutex_);
                owner_.sent_.push_back(node_);
            }
            return inner_->sendFeatureReport(report);
        }
        Result<std::size_t> readInputReport(std::span<std::uint8_t> buffer) override {
            return inner_->readInputReport(buffer);
        }
        void interrupt() override { inner_->interrupt(); }

    private:
        std::unique_ptr<HidHandle> inner_;
        SendRecorder& owner_;
        std::string node_;
    };

    std::unique_ptr<HidBackend> inner_;
    mutable std::mutex mutex_;
    std::vector<std::string> sent_;
};

TEST_F(MouseArrivalTest, NodesArrivingOneAfterTheOtherConnectOnceBothCollectionsAreOpen) {
    HidrawBackend backend;
    device::DeviceLink link(backend);
    ASSERT_TRUE(backend.registerNotifications());
    // Nothing is plugged in yet, so the scan finds no mouse. Notifications are registered first so
    // that the nodes added below are reported.
    EXPECT_FALSE(link.Scan());

    addBootInterface(1, 1); // the boot mouse node comes first
    // Waits until udev's event is readable; otherwise processNotifications could run before the
    // event reaches it and see nothing.
    ASSERT_TRUE(waitReadable(backend.notificationFd()));
    EXPECT_FALSE(contains(link.processNotifications(), DeviceChangeOutcome::Arrived));
    // One node alone makes the mouse seen but not connected; the link waits for the vendor node.
    EXPECT_TRUE(link.mouseSeen());
    EXPECT_FALSE(link.connected());

    // The gap lets the two nodes arrive as separate notifications, as they do from a real kernel.
    std::this_thread::sleep_for(50ms);
    const std::string vendor = addVendorInterface(1, 2);
    ASSERT_TRUE(waitReadable(backend.notificationFd()));
    EXPECT_TRUE(contains(link.processNotifications(), DeviceChangeOutcome::Arrived));
    ASSERT_TRUE(link.connected());
    EXPECT_TRUE(link.readOpen());
    EXPECT_TRUE(link.writeOpen());
    EXPECT_EQ(link.devicePath(), vendor + "#3");

    // Not deaf: a press on the vendor node reaches the reader.
    std::atomic<bool> read{false};
    // ReadEvent blocks until a report arrives, so it runs on its own thread. shutdown below lets
    // it return, so the join cannot hang even if no report came.
    std::thread reader([&] { read = link.ReadEvent(); });
    sendReport("/dev/hidraw3", {0x06, 0xF4, 0x01, 0, 0, 0, 0, 0});
    EXPECT_TRUE(eventually([&] { return read.load(); }, 5s));
    link.shutdown();
    reader.join();
    // The buffer holds exactly the bytes written to the node.
    EXPECT_EQ(link.eventBuffer(), (std::vector<std::uint8_t>{0x06, 0xF4, 0x01, 0, 0, 0, 0, 0}));
}

TEST_F(MouseArrivalTest, ListenNamesTheUdevRuleUntilAccessIsGivenAndThenOpensTheMouse) {
    addBootInterface(1, 1);
    addVendorInterface(1, 2);
    // The vendor node belongs to root alone, as before the udev rule is applied.
    const std::string node = nodeFile(3);
    // Mode 0 makes the open fail with permission denied until the node is made readable again at
    // the second change event.
    ASSERT_EQ(::chmod(node.c_str(), 0), 0);
    test::WithoutFileOverride asAUser;

    SharedText text;
    std::ostream out(&text), err(&text);
    int status = -1;
    std::atomic<bool> finished{false};
    std::thread listening([&] {
        status = cli::runZantorctl({"--home", home.path(), "listen"}, out, err);
        finished = true;
    });
    const bool waiting =
        eventually([&] { return text.text().find("waiting") != std::string::npos; }, 5s);
    if (waiting) {
        // A change that brings no access: told once the device has settled.
        uevent("/sys/devices/pci0000:00/usb1/1-1/1-1:1.1/" + hidName(2) + "/hidraw/hidraw3",
               "change");
        // The result of each wait is ignored here. The full text compared below is what decides
        // the test, and the waits only pace the steps.
        eventually([&] { return text.text().find("not opened") != std::string::npos; }, 5s);
        EXPECT_EQ(::chmod(node.c_str(), 0666), 0); // what the rule gives the user
        uevent("/sys/devices/pci0000:00/usb1/1-1/1-1:1.1/" + hidName(2) + "/hidraw/hidraw3",
               "change");
        eventually([&] { return text.text().find("mouse connected") != std::string::npos; }, 5s);
        eventually([&] { return text.text().find("did not take") != std::string::npos; }, 5s);
    }
    if (!finished) // Ctrl+C; a listen that already ended would leave it to end this test
        ::kill(::getpid(), SIGINT);
    // Joined before status is read, since the listening thread writes it.
    listening.join();

    EXPECT_EQ(status, kExitOk);
    // One failure suffix is shared by both the "not found" and "not opened" lines.
    const std::string closed =
        ": cannot open /dev/hidraw3: Permission denied; " + hid::permissionHint();
    const std::string told = "no ZANTOR mouse found" + closed +
                             "; waiting for one (Ctrl+C ends)\n"
                             "ZANTOR mouse there but not opened" +
                             closed +
                             "; waiting for access (Ctrl+C ends)\n"
                             "mouse connected\n"
                             // Sent the current configuration (the test bed's node refuses it).
                             "zantorctl: the mouse did not take the settings: 21 of 21 reports";
    // Compared as a prefix because more lines may follow before "stopped", which the next line
    // checks at the end.
    EXPECT_EQ(text.text().substr(0, told.size()), told) << text.text();
    EXPECT_TRUE(text.text().ends_with("\nstopped\n")) << text.text();
}

TEST_F(MouseArrivalTest, UnplugDuringAWhileHeldMacroEndsItAndTheNextMouseGetsNothingOfIt) {
    addBootInterface(1, 1);
    const std::string first = addVendorInterface(1, 2);
    profile::ProfileStore profiles;
    CollectedMessages messages;
    Settings settings{profiles, messages};
    settings.config.loadFactoryDefaults();
    settings.config.buttonFunction[4] = 41; // device button 4: user macro 1, while held
    auto& macro = settings.macros.userMacros[0];
    macro.mode = macro::MACRO_WHILE_HELD;
    macro.eventCount = 2;
    macro.events[0] = {protocol::kKeyLeftButton, macro::KEY_DOWN};
    macro.events[1] = {protocol::kKeyLeftButton, macro::KEY_UP};
    macro.delays[0] = macro.delays[1] = 15;
    settings.macros.userMacroCount = 1;

    protocol::SteadyClock clock;
    // The recorder is moved into the device context; sends stays valid only while device lives,
    // which covers the whole test.
    auto recorder = std::make_unique<SendRecorder>(std::make_unique<HidrawBackend>());
    SendRecorder& sends = *recorder;
    device::DeviceContext device(std::move(recorder), clock);
    ASSERT_TRUE(device.backend->registerNotifications());
    ASSERT_TRUE(device.link.Scan());
    ASSERT_TRUE(device.link.connected());
    device::HostButtons buttons(settings, device, {});
    buttons.start();

    sendReport("/dev/hidraw3", {0x06, 0xF4, 0x01, 0, 0, 0, 0, 0}); // pressed and held
    // Waits until four or more feature reports have gone out, so the held macro is playing when
    // the mouse is unplugged.
    ASSERT_TRUE(eventually([&] { return sends.nodesSentTo().size() >= 4; }, 5s));

    remove(first);
    ASSERT_TRUE(waitReadable(device.backend->notificationFd()));
    // Removing the vendor node must be seen as a removal before the next mouse arrives.
    EXPECT_TRUE(contains(device.link.processNotifications(), DeviceChangeOutcome::Removed));
    addVendorInterface(2, 3); // another mouse, or the same one plugged in again
    ASSERT_TRUE(waitReadable(device.backend->notificationFd()));
    EXPECT_TRUE(contains(device.link.processNotifications(), DeviceChangeOutcome::Arrived));
    ASSERT_TRUE(device.link.connected());

    // The removal must have ended the macro, not only cut off its sends.
    EXPECT_TRUE(eventually([&] { return !buttons.busy(); }, 1s)) << "the macro still plays";
    // Gives a late send from the old macro time to show up before the nodes are counted.
    std::this_thread::sleep_for(100ms);
    const auto sent = sends.nodesSentTo();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "/dev/hidraw5"), 0);
    buttons.stop();
}

TEST_F(MouseArrivalTest, ApplySaysWhenTheMouseDidNotTakeTheSettings) {
    addMouse(0, 1);
    // The test bed's node is no hidraw node of a kernel: it refuses every feature report.
    SharedText text;
    std::ostream out(&text);
    // When the node refuses every report, apply exits with kExitError and never prints "applied".
    EXPECT_EQ(cli::runZantorctl({"--home", home.path(), "apply"}, out, out), kExitError);
    EXPECT_EQ(text.text().find("applied"), std::string::npos) << text.text();
    EXPECT_NE(text.text().find("the mouse did not take the settings: 21 of 21 reports were not "
                               "sent (cannot send a feature report to /dev/hidraw0: "),
              std::string::npos)
        << text.text();
}

} // namespace
} // namespace zantor::hid
