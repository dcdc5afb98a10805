// Plasma on Wayland's pointer speed against a stand-in for KWin's input devices on a bus of the
// test's own: every mouse KWin lists is set at once and in its kcminputrc group, touchpads and
// devices without acceleration are left alone, and without KWin the file keeps the speed.
#include "platform/desktop/bus/session_bus.h"
#include "platform/desktop/settings/plasma_wayland_settings.h"

#include "support/fake_programs.h"
#include "support/private_bus.h"
#include "support/result_value.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zantor {
namespace {

constexpr const char* kDevicePrefix = "/org/kde/KWin/InputDevice/";

// One device as GetAll reports it. settable goes out as supportsPointerAcceleration, and
// acceleration is the only field a Set changes. The tests fill the fields in declaration order.
struct StandInDevice {
    std::string name;
    std::uint32_t vendor = 0, product = 0;
    bool pointer = true, touchpad = false, settable = true;
    double acceleration = 0;
};

// Appends one {sv} entry to an open a{sv} container. The signature is a single type code plus NUL,
// so only basic types fit, and value must point to that type's C form.
void appendVariant(DBusMessageIter& dict, const char* key, int type, const void* value) {
    DBusMessageIter entry, variant;
    const char signature[2] = {char(type), 0};
    dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
    dbus_message_iter_append_basic(&variant, type, value);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&dict, &entry);
}

// Owns org.kde.KWin and answers the Properties calls of /org/kde/KWin/InputDevice and its
// devices, on a thread of its own, as KWin 5.27 and 6 do.
class StandInKwin {
public:
    // The connection is opened, registered and given org.kde.KWin without queueing before the
    // thread starts, so the serving thread never sees a half-built object. Failures are only
    // EXPECTs, so the test goes on and reports them.
    StandInKwin(const std::string& address, std::map<std::string, StandInDevice> devices)
        : devices_(std::move(devices)) {
        connection_.reset(dbus_connection_open_private(address.c_str(), nullptr));
        EXPECT_TRUE(connection_ && dbus_bus_register(connection_.get(), nullptr));
        EXPECT_EQ(dbus_bus_request_name(connection_.get(), "org.kde.KWin",
                                        DBUS_NAME_FLAG_DO_NOT_QUEUE, nullptr),
                  DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER);
        thread_ = std::thread([this] { serve(); });
    }
    // The serve loop wakes at least every 20 ms, so setting stop_ ends it quickly before the join.
    ~StandInKwin() {
        stop_ = true;
        thread_.join();
    }

    // at() throws for an unknown device name. The lock is taken because the serving thread writes
    // acceleration.
    double acceleration(const std::string& sysName) {
        std::lock_guard lock(mutex_);
        return devices_.at(sysName).acceleration;
    }
    // Returns a copy, taken under the lock, of the device names in the order their Set calls
    // arrived.
    std::vector<std::string> sets() {
        std::lock_guard lock(mutex_);
        return sets_;
    }

private:
    // The 20 ms read timeout bounds how long stop_ takes to be noticed. Each popped message is
    // held in a BusMessage, and only method calls are answered, so signals from the bus are passed
    // over.
    void serve() {
        while (!stop_) {
            dbus_connection_read_write(connection_.get(), 20);
            while (DBusMessage* raw = dbus_connection_pop_message(connection_.get())) {
                const BusMessage call(raw);
                if (dbus_message_get_type(raw) == DBUS_MESSAGE_TYPE_METHOD_CALL)
                    answer(raw);
            }
        }
    }

    // Runs on the serving thread under the lock. A call that matches none of the cases, including
    // a Set of any other property or of a non-double value, gets UnknownMethod.
    void answer(DBusMessage* call) {
        std::lock_guard lock(mutex_);
        const std::string path = dbus_message_get_path(call);
        const char* method = dbus_message_get_member(call);
        BusMessage reply;
        // Get ignores which interface and property were asked for, and always answers with the
        // variant list of device names.
        if (path == "/org/kde/KWin/InputDevice" && std::strcmp(method, "Get") == 0) {
            reply.reset(dbus_message_new_method_return(call));
            DBusMessageIter args, variant, list;
            dbus_message_iter_init_append(reply.get(), &args);
            dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, "as", &variant);
            dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &list);
            // std::map walks its keys in sorted order, so event3 is listed first. The test relies
            // on that order for "the first mouse".
            for (const auto& [sysName, device] : devices_) {
                const char* name = sysName.c_str();
                dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &name);
            }
            dbus_message_iter_close_container(&variant, &list);
            dbus_message_iter_close_container(&args, &variant);
        } else if (path.starts_with(kDevicePrefix) &&
                   devices_.contains(path.substr(std::strlen(kDevicePrefix)))) {
            StandInDevice& device = devices_[path.substr(std::strlen(kDevicePrefix))];
            if (std::strcmp(method, "GetAll") == 0) {
                reply.reset(dbus_message_new_method_return(call));
                DBusMessageIter args, dict;
                dbus_message_iter_init_append(reply.get(), &args);
                dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
                const char* name = device.name.c_str();
                // D-Bus booleans are 32-bit dbus_bool_t, so the bool fields are copied into that
                // type before their addresses are passed.
                const dbus_bool_t pointer = device.pointer, touchpad = device.touchpad,
                                  settable = device.settable;
                appendVariant(dict, "name", DBUS_TYPE_STRING, &name);
                appendVariant(dict, "vendor", DBUS_TYPE_UINT32, &device.vendor);
                appendVariant(dict, "product", DBUS_TYPE_UINT32, &device.product);
                appendVariant(dict, "pointer", DBUS_TYPE_BOOLEAN, &pointer);
                appendVariant(dict, "touchpad", DBUS_TYPE_BOOLEAN, &touchpad);
                appendVariant(dict, "supportsPointerAcceleration", DBUS_TYPE_BOOLEAN, &settable);
                appendVariant(dict, "pointerAcceleration", DBUS_TYPE_DOUBLE, &device.acceleration);
                dbus_message_iter_close_container(&args, &dict);
            } else if (std::strcmp(method, "Set") == 0) {
                DBusMessageIter args, variant;
                const char* interface = nullptr;
                const char* property = nullptr;
                // Set's arguments are read in order: interface name, property name, then the
                // variant holding the value.
                dbus_message_iter_init(call, &args);
                dbus_message_iter_get_basic(&args, &interface);
                dbus_message_iter_next(&args);
                dbus_message_iter_get_basic(&args, &property);
                dbus_message_iter_next(&args);
                dbus_message_iter_recurse(&args, &variant);
                if (std::strcmp(property, "pointerAcceleration") == 0 &&
                    dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_DOUBLE) {
                    dbus_message_iter_get_basic(&variant, &device.acceleration);
                    sets_.push_back(path.substr(std::strlen(kDevicePrefix)));
                    reply.reset(dbus_message_new_method_return(call));
                }
            }
        }
        if (!reply)
            reply.reset(dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, "no such call"));
        dbus_connection_send(connection_.get(), reply.get(), nullptr);
        // The reply is flushed at once rather than waiting for the next read_write of the loop.
        dbus_connection_flush(connection_.get());
    }

    BusConnection connection_;
    std::mutex mutex_;
    std::map<std::string, StandInDevice> devices_;
    std::vector<std::string> sets_;
    // stop_ is atomic because the test thread writes it while the serving thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class PlasmaWaylandTest : public ::testing::Test {
protected:
    // The fake kwriteconfig6 and dbus-send keep the settings' writes in the call log instead of
    // the user's real kcminputrc.
    void SetUp() override {
        if (bus_.address().empty())
            GTEST_SKIP() << "no dbus-daemon (Debian: dbus-daemon)";
        programs_.add("kwriteconfig6");
        programs_.add("dbus-send");
    }
    test::PrivateBus bus_;
    test::FakePrograms programs_;
};

TEST_F(PlasmaWaylandTest, EveryMouseKwinListsIsSetAtOnceAndInItsGroup) {
    StandInKwin kwin(bus_.address(),
                     {{"event3", {"Gaming Mouse", 0x1234, 0x5678, true, false, true, 0.5}},
                      {"event4", {"Touchpad", 1, 2, true, true, true, 0.25}},
                      {"event5", {"Keyboard", 3, 4, false, false, false, 0}},
                      {"event6", {"Old Mouse", 5, 6, true, false, true, 0}}});
    PlasmaWaylandSettings settings(programs_.file("desktop.ini"), "6");
    EXPECT_EQ(test::valueOf(settings.pointerSpeed()), speedOfGnome(0.5))
        << "the first mouse KWin lists";

    ASSERT_TRUE(settings.setPointerSpeed(15));
    // Only the two mice are set, in the map's order. The keyboard has no acceleration and the
    // touchpad is left alone.
    EXPECT_EQ(kwin.sets(), (std::vector<std::string>{"event3", "event6"}));
    EXPECT_DOUBLE_EQ(kwin.acceleration("event3"), gnomeSpeedOf(15));
    EXPECT_DOUBLE_EQ(kwin.acceleration("event6"), gnomeSpeedOf(15));
    EXPECT_DOUBLE_EQ(kwin.acceleration("event4"), 0.25) << "touchpads are left alone";
    EXPECT_EQ(test::valueOf(settings.pointerSpeed()), 15);
    const std::string calls = programs_.calls();
    // The group path is the vendor and product in decimal, then the name: 0x1234 is 4660 and
    // 0x5678 is 22136. The expected value text comes from formatNumber.
    EXPECT_NE(calls.find("kwriteconfig6 --file kcminputrc --group Libinput --group 4660 --group "
                         "22136 --group Gaming Mouse --key PointerAcceleration -- " +
                         formatNumber(gnomeSpeedOf(15))),
              std::string::npos)
        << calls;
    EXPECT_NE(calls.find("--group Libinput --group 5 --group 6 --group Old Mouse"),
              std::string::npos);
    // No command mentions the touchpad, so its kcminputrc group is never written.
    EXPECT_EQ(calls.find("Touchpad"), std::string::npos) << calls;
}

TEST_F(PlasmaWaylandTest, WithoutAMouseOrWithoutKwinTheFileKeepsTheSpeed) {
    {
        // KWin lists only a touchpad here, so there is no mouse to set.
        StandInKwin kwin(bus_.address(), {{"event4", {"Touchpad", 1, 2, true, true, true, 0}}});
        PlasmaWaylandSettings settings(programs_.file("desktop.ini"), "6");
        // Setting still succeeds with no mouse: the speed goes into desktop.ini, and KWin receives
        // no Set.
        ASSERT_TRUE(settings.setPointerSpeed(4));
        EXPECT_TRUE(kwin.sets().empty());
        EXPECT_EQ(test::valueOf(settings.pointerSpeed()), 4) << "read back from the file";
    }
    // KWin gone from the bus: the file still keeps the speed (the debug log says KWin lists no
    // mouse).
    PlasmaWaylandSettings settings(programs_.file("desktop.ini"), "6");
    EXPECT_EQ(test::valueOf(settings.pointerSpeed()), 4);
    // With no KWin on the bus, writing the speed still succeeds, and the new value is read back
    // from the file.
    EXPECT_TRUE(settings.setPointerSpeed(6));
    EXPECT_EQ(test::valueOf(settings.pointerSpeed()), 6);
}

} // namespace
} // namespace zantor
