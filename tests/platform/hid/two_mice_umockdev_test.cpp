// Two mice plugged in, over umockdev's fake tree: each connection keeps to one mouse's nodes,
// `devices` lists both, and a change reaches both, whichever --device names.
// Runs under umockdev-wrapper.
#include "cli/commands.h"
#include "device/device_link.h"
#include "platform/exit_status.h"
#include "platform/hid/hidraw_backend.h"
#include "platform/hid/mouse_arrival_fixture.h"
#include "platform/profile/profile_store.h"
#include "protocol/report_description.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace zantor::hid {
namespace {

// The event collection alone, and the command collection alone: a mouse whose two collections
// are on nodes of their own.
constexpr const char* kEventsOnly = "0600FF0901A10185061500 26FF00750895070902 8102C0";
constexpr const char* kCommandsOnly = "0601FF0901A10185071500 26FF00750895070902 B102C0";

class TwoMice : public test::MouseArrivalTest {
protected:
    void SetUp() override {
        MouseArrivalTest::SetUp();
        serials_[1] = "ZM-AAA";
        serials_[2] = "ZM-BBB";
    }
    // Both mice complete: mouse A on USB 1-1 (nodes 2 and 3), B on 1-2 (nodes 4 and 5).
    void plugBoth() {
        addBootInterface(1, 1);
        addVendorInterface(1, 2);
        addBootInterface(2, 3);
        addVendorInterface(2, 4);
    }

    struct Run {
        int status;
        std::string out, err;
    };
    Run zantorctl(std::vector<std::string> args) {
        args.insert(args.begin(), {"--home", home.path()});
        std::ostringstream out, err;
        const int status = cli::runZantorctl(args, out, err);
        return {status, out.str(), err.str()};
    }
};

// The feature reports each node takes, as the kernel would get them.
class FeatureReports {
public:
    explicit FeatureReports(UMockdevTestbed* testbed) : handler_(umockdev_ioctl_base_new()) {
        g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(onIoctl), this);
        for (const char* node : {"/dev/hidraw3", "/dev/hidraw5"}) {
            GError* error = nullptr;
            EXPECT_TRUE(umockdev_testbed_attach_ioctl(testbed, node, handler_, &error))
                << (error ? error->message : "");
        }
    }
    ~FeatureReports() { g_object_unref(handler_); }

    // Each report the node took, explained.
    std::vector<std::string> of(const std::string& node) {
        std::lock_guard lock(mutex_);
        return reports_[node];
    }

private:
    static gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
        const gulong request = umockdev_ioctl_client_get_request(client);
        const std::size_t size = _IOC_SIZE(request);
        if (request != HIDIOCSFEATURE(size))
            return FALSE;
        GError* error = nullptr;
        UMockdevIoctlData* data =
            umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, size, &error);
        if (!data)
            return FALSE;
        const std::vector<std::uint8_t> bytes(data->data, data->data + size);
        auto text = protocol::describeReport(bytes);
        {
            auto* reports = static_cast<FeatureReports*>(self);
            std::lock_guard lock(reports->mutex_);
            reports->reports_[umockdev_ioctl_client_get_devnode(client)].push_back(
                text ? *text : text.error().message);
        }
        umockdev_ioctl_client_complete(client, glong(size), 0);
        return TRUE;
    }

    UMockdevIoctlBase* handler_;
    std::mutex mutex_; // the handler runs on the test bed's thread
    std::map<std::string, std::vector<std::string>> reports_;
};

TEST_F(TwoMice, AScanPairsEachMouseOwnNodes) {
    // Mouse A's command node has not arrived yet; B's command node is listed before its events.
    addInterface(1, 1, 2, hidName(1), "0003:000018F8:00001086", kEventsOnly);
    addInterface(2, 1, 4, hidName(3), "0003:000018F8:00001086", kCommandsOnly);
    const std::string eventsB =
        addInterface(2, 2, 5, hidName(4), "0003:000018F8:00001086", kEventsOnly);
    HidrawBackend backend;
    device::DeviceLink link(backend);
    ASSERT_TRUE(link.Scan());
    EXPECT_TRUE(link.connected());
    EXPECT_EQ(link.mouse().serial, "ZM-BBB") << "the whole mouse goes first";
    EXPECT_EQ(link.devicePath(), eventsB + "#0");
    // Each mouse's button: the link reads B's.
    sendReport("/dev/hidraw2", {0x06, 0xF1, 0x01, 0, 0, 0, 0, 0});
    sendReport("/dev/hidraw5", {0x06, 0xF2, 0x01, 0, 0, 0, 0, 0});
    ASSERT_TRUE(link.ReadEvent());
    EXPECT_EQ(link.eventBuffer().at(1), 0xF2);

    // A chosen: its events, and no command collection of another mouse.
    link.choose("ZM-AAA");
    ASSERT_TRUE(link.Scan());
    EXPECT_TRUE(link.readOpen());
    EXPECT_FALSE(link.writeOpen()) << "mouse A's events paired with mouse B's commands";
    EXPECT_EQ(link.mouse().nodes, std::vector<std::string>{"/dev/hidraw2"});
    EXPECT_FALSE(link.SendCommand(std::vector<std::uint8_t>{0x07, 0x10, 0x01, 0x01}));

    // A's command node arrives: the first mouse listed is whole now.
    const std::string commandsA =
        addInterface(1, 2, 3, hidName(2), "0003:000018F8:00001086", kCommandsOnly);
    link.choose({});
    ASSERT_TRUE(link.Scan());
    EXPECT_TRUE(link.connected());
    EXPECT_EQ(link.mouse().serial, "ZM-AAA");
    EXPECT_EQ(link.devicePath(), commandsA + "#0");
}

TEST_F(TwoMice, DevicesListsBothWithWhatDeviceTakes) {
    plugBoth();
    const Run plain = zantorctl({"devices"});
    EXPECT_EQ(plain.status, kExitOk) << plain.err;
    const std::size_t a =
        plain.out.find(usbDevice(1) + "  serial ZM-AAA  /dev/hidraw2  /dev/hidraw3\n");
    const std::size_t b =
        plain.out.find(usbDevice(2) + "  serial ZM-BBB  /dev/hidraw4  /dev/hidraw5\n");
    EXPECT_NE(a, std::string::npos) << plain.out;
    EXPECT_NE(b, std::string::npos) << plain.out;
    EXPECT_LT(a, b);

    const Run json = zantorctl({"devices", "--json"});
    ASSERT_EQ(json.status, kExitOk) << json.err;
    const auto mice = nlohmann::json::parse(json.out);
    ASSERT_EQ(mice.size(), 2u);
    EXPECT_EQ(mice[1]["device"], usbDevice(2));
    EXPECT_EQ(mice[1]["serial"], "ZM-BBB");
    EXPECT_EQ(mice[1]["nodes"], (nlohmann::json{"/dev/hidraw4", "/dev/hidraw5"}));
    EXPECT_EQ(mice[1]["interfaces"].size(), 5u); // the boot mouse; keyboard, consumer, two vendor

    const Run one = zantorctl({"--device", "/dev/hidraw3", "devices"});
    EXPECT_EQ(one.status, kExitOk) << one.err;
    EXPECT_NE(one.out.find("serial ZM-AAA"), std::string::npos) << one.out;
    EXPECT_EQ(one.out.find("serial ZM-BBB"), std::string::npos) << one.out;
}

TEST_F(TwoMice, AChangeReachesEveryMouseWhicheverDeviceNames) {
    plugBoth();
    FeatureReports reports(testbed_);
    // The resolutions of DPI level 1 a node took, one for each push.
    auto level1 = [&](const std::string& node) {
        std::vector<std::string> resolutions;
        for (const std::string& report : reports.of(node))
            if (report.starts_with("CMD_DPI (0x09): level 0, step code "))
                resolutions.push_back(report.substr(
                    report.find('(', 16) + 1, report.find(" DPI)") - report.find('(', 16) - 1));
        return resolutions;
    };

    // The mice share the configurations: what one is sent, the other is too.
    for (const auto& [choice, dpi] : {std::pair<std::string, const char*>{"/dev/hidraw5", "400"},
                                      {usbDevice(2), "600"},
                                      {"ZM-AAA", "2400"},
                                      {"", "4000"}}) {
        SCOPED_TRACE(choice);
        std::vector<std::string> args{"set", "dpi", "1", dpi};
        if (!choice.empty())
            args.insert(args.begin(), {"--device", choice});
        const Run set = zantorctl(args);
        EXPECT_EQ(set.status, kExitOk) << set.err;
        EXPECT_EQ(set.err, "");
    }
    const std::vector<std::string> sent{"400", "600", "2400", "4000"};
    EXPECT_EQ(level1("/dev/hidraw3"), sent);
    EXPECT_EQ(level1("/dev/hidraw5"), sent);

    // A name of no mouse plugged in: nothing is sent or saved.
    profile::ProfileStore profiles;
    const std::string config = home.file("skins/config/config.ini");
    const std::string before = profiles.read(config, "Config1", "DPI_SET0", 16);
    const Run unknown = zantorctl({"--device", "ZM-CCC", "set", "dpi", "1", "800"});
    EXPECT_EQ(unknown.status, kExitNoSuchMouse);
    EXPECT_EQ(unknown.err, "zantorctl: no ZANTOR mouse matches --device ZM-CCC (zantorctl "
                           "devices lists what it takes)\n");
    EXPECT_EQ(profiles.read(config, "Config1", "DPI_SET0", 16), before);
    EXPECT_EQ(level1("/dev/hidraw3").size() + level1("/dev/hidraw5").size(), 8u);
}

TEST_F(TwoMice, AnotherMouseThatCannotBeReachedIsToldAndFailsTheCommand) {
    plugBoth();
    FeatureReports reports(testbed_);
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    const std::string commandsB = std::filesystem::canonical(std::string(root) + "/dev/hidraw5");
    g_free(root);
    ASSERT_EQ(::chmod(commandsB.c_str(), 0), 0);
    test::WithoutFileOverride asAUser;

    const Run set = zantorctl({"--device", "ZM-AAA", "set", "dpi", "1", "800"});
    EXPECT_EQ(set.status, kExitError);
    EXPECT_TRUE(set.err.starts_with("zantorctl: the other mouse (serial ZM-BBB, /dev/hidraw5) "
                                    "did not take the settings: 21 of 21 reports were not sent ("))
        << set.err;
    EXPECT_NE(set.err.find("Permission denied"), std::string::npos) << set.err;
    // Saved, and the mouse it works on has it.
    profile::ProfileStore profiles;
    EXPECT_EQ(profiles.read(home.file("skins/config/config.ini"), "Config1", "DPI_SET0", 16), "3");
    EXPECT_FALSE(reports.of("/dev/hidraw3").empty());
    EXPECT_TRUE(reports.of("/dev/hidraw5").empty());
}

TEST_F(TwoMice, AnUnknownDeviceFailsEveryCommandThatReachesTheMouse) {
    plugBoth();
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"apply"}, {"listen"}, {"reset"}, {"devices"}}) {
        SCOPED_TRACE(command.front());
        std::vector<std::string> args{"--device", "/dev/hidraw9"};
        args.insert(args.end(), command.begin(), command.end());
        const Run run = zantorctl(args);
        EXPECT_EQ(run.status, kExitNoSuchMouse);
        EXPECT_EQ(run.err, "zantorctl: no ZANTOR mouse matches --device /dev/hidraw9 (zantorctl "
                           "devices lists what it takes)\n");
    }
}

} // namespace
} // namespace zantor::hid
