#pragma once

// A fake device tree for the hidraw backend: the real libudev over umockdev's test bed, in a
// test run under umockdev-wrapper. One test bed per process (ctest runs each test alone).
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <poll.h>
#include <sys/syscall.h>
#include <umockdev.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace zantor::test {

constexpr const char* kMouseDescriptor = "0600FF0901A10185061500 26FF00750895070902 8102C0"
                                         "0601FF0901A10185071500 26FF00750895070902 B102C0";
constexpr const char* kKeyboardDescriptor =
    "05010906A101050719E029E71500250175019508810295017508810195057501"
    "05081901290591029501750391019506750815002565050719002965 8100C0";

// The mouse as it arrives: interface 0 a boot mouse without report ids; interface 1 a
// keyboard (report 1), consumer control (report 2) and the two vendor collections (reports 6
// and 7) on one node.
constexpr const char* kBootMouseDescriptor =
    "05010902A1010901A100050919012903150025019503750181029501750581 01"
    "0501093009311581257F750895028106C0C0";
constexpr const char* kVendorInterfaceDescriptor =
    "05010906A101850105071 9E029E71500250175019508810295067508150025651900296581 00C0"
    "050C0901A10185021500 26FF031900 2AFF0375109501 8100C0"
    "0600FF0901A10185061500 26FF00750895070902 8102C0"
    "0601FF0901A10185071500 26FF00750895070902 B102C0";

inline std::string withoutSpaces(std::string hex) {
    std::erase(hex, ' ');
    return hex;
}

class HidrawUmockdevTest : public ::testing::Test {
protected:
    void SetUp() override {
        testbed_ = umockdev_testbed_new();
        if (!umockdev_in_mock_environment())
            GTEST_SKIP() << "needs umockdev's preload: run under umockdev-wrapper (ctest does)";
    }
    void TearDown() override { g_object_unref(testbed_); }

    // Adds interface `interface` of USB device 1-`usb` with its hidraw node `node`, and the
    // USB device itself with the first of its interfaces added; returns the node's syspath.
    // Adding it sends "add".
    std::string addInterface(int usb, int interface, int node, const std::string& hidName,
                             const std::string& hidId, const char* descriptor) {
        const std::string device = "/devices/pci0000:00/usb1/1-" + std::to_string(usb);
        const std::string port =
            device + "/1-" + std::to_string(usb) + ":1." + std::to_string(interface);
        const std::string hid = port + "/" + hidName;
        const std::string name = "hidraw" + std::to_string(node);
        std::string record = "P: " + hid + "/hidraw/" + name + "\nN: " + name +
                             "\nE: DEVNAME=/dev/" + name +
                             "\nE: SUBSYSTEM=hidraw\nA: dev=244:" + std::to_string(node) +
                             "\n\nP: " + hid + "\nE: HID_ID=" + hidId + "\nE: SUBSYSTEM=hid\n";
        if (descriptor)
            record += "H: report_descriptor=" + withoutSpaces(descriptor) + "\n";
        record += "\nP: " + port + "\nE: DEVTYPE=usb_interface\nE: SUBSYSTEM=usb\n";
        if (usbDevices_.insert(usb).second) {
            record += "\nP: " + device + "\nE: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\n";
            if (serials_.contains(usb))
                record += "A: serial=" + serials_[usb] + "\n";
        }
        GError* error = nullptr;
        EXPECT_TRUE(umockdev_testbed_add_from_string(testbed_, record.c_str(), &error))
            << (error ? error->message : "");
        return "/sys" + hid + "/hidraw/" + name;
    }
    std::string addNode(int number, const std::string& hidName, const std::string& hidId,
                        const char* descriptor) {
        return addInterface(number, 0, number, hidName, hidId, descriptor);
    }
    std::string addMouse(int number, int attach, const char* product = "00001086") {
        return addNode(number, hidName(attach, product), std::string("0003:000018F8:") + product,
                       kMouseDescriptor);
    }
    // The nodes of the realistic mouse on USB device 1-`usb`: nodes `usb` * 2 and `usb` * 2 + 1.
    std::string addBootInterface(int usb, int attach) {
        return addInterface(usb, 0, usb * 2, hidName(attach), "0003:000018F8:00001086",
                            kBootMouseDescriptor);
    }
    std::string addVendorInterface(int usb, int attach) {
        return addInterface(usb, 1, usb * 2 + 1, hidName(attach), "0003:000018F8:00001086",
                            kVendorInterfaceDescriptor);
    }
    static std::string hidName(int attach, const char* product = "00001086") {
        char name[32];
        std::snprintf(name, sizeof name, "0003:18F8:%.4s.%04d", product + 4, attach);
        return name;
    }
    // Unplugs a node: the "remove" event, then the node leaves the tree.
    void remove(const std::string& syspath) {
        uevent(syspath, "remove");
        umockdev_testbed_remove_device(testbed_, syspath.c_str());
    }
    void uevent(const std::string& syspath, const char* action) {
        umockdev_testbed_uevent(testbed_, syspath.c_str(), action);
    }
    static bool waitReadable(int fd) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 5000) == 1;
    }

    // The file that stands for /dev/hidraw`number` in the test bed, to change its mode.
    std::string nodeFile(int number) const {
        gchar* root = umockdev_testbed_get_root_dir(testbed_);
        std::string node =
            std::filesystem::canonical(std::string(root) + "/dev/hidraw" + std::to_string(number));
        g_free(root);
        return node;
    }

    static std::string usbDevice(int usb) {
        return "/sys/devices/pci0000:00/usb1/1-" + std::to_string(usb);
    }

    UMockdevTestbed* testbed_ = nullptr;
    std::set<int> usbDevices_;
    std::map<int, std::string> serials_; // of the USB devices added after it is set
};

// Takes the rights to ignore file modes away from this thread (root has them; an ordinary
// user has none to take), and gives them back at the end.
class WithoutFileOverride {
public:
    WithoutFileOverride() {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutFileOverride() {
        if (dropped_)
            ::syscall(SYS_capset, &header_, saved_);
    }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

} // namespace zantor::test
