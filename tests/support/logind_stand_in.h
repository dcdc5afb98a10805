#pragma once

// A system bus of the test's own with a stand-in for logind on it, which sends the signals
// logind sends around a suspend.
#include "platform/desktop/bus/resume_watch.h"
#include "platform/desktop/bus/session_bus.h"

#include "support/private_bus.h"
#include "support/temp_home.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zantor::test {

// A system bus of the test's own, as open as a session bus: what matters here is that anyone may
// own a name and send signals, to everyone or to one program, as on the real system bus.
constexpr const char* kSystemBusConfig = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=@SOCKET@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

std::string systemBusConfig(const std::string& socket) {
    std::string config = kSystemBusConfig;
    config.replace(config.find("@SOCKET@"), 8, socket);
    return config;
}

// A program of its own on the bus: logind's stand-in when it owns logind's name.
class BusPeer {
public:
    explicit BusPeer(const std::string& address, const char* owns = nullptr) {
        connection_.reset(dbus_connection_open_private(address.c_str(), nullptr));
        EXPECT_TRUE(connection_ && dbus_bus_register(connection_.get(), nullptr));
        if (owns && connection_) {
            EXPECT_EQ(dbus_bus_request_name(connection_.get(), owns, DBUS_NAME_FLAG_DO_NOT_QUEUE,
                                            nullptr),
                      DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER);
        }
    }

    // PrepareForSleep(suspending) to everyone from logind's object.
    void prepareForSleep(bool suspending) {
        dbus_bool_t value = suspending;
        send(signal(ResumeWatch::kObjectPath), DBUS_TYPE_BOOLEAN, &value, DBUS_TYPE_INVALID);
    }
    static BusMessage signal(const char* path) {
        return BusMessage(
            dbus_message_new_signal(path, ResumeWatch::kInterface, ResumeWatch::kSignal));
    }
    // `message` with the arguments given as to dbus_message_append_args, to everyone.
    template <class... Args> void send(BusMessage message, Args... args) {
        sendTo(nullptr, std::move(message), args...);
    }
    // The same to `destination` alone (everyone when null).
    template <class... Args>
    void sendTo(const char* destination, BusMessage message, Args... args) {
        ASSERT_TRUE(message);
        if (destination)
            dbus_message_set_destination(message.get(), destination);
        ASSERT_TRUE(dbus_message_append_args(message.get(), args...));
        ASSERT_TRUE(dbus_connection_send(connection_.get(), message.get(), nullptr));
        dbus_connection_flush(connection_.get());
    }
    // A call the bus answers after it has routed everything this peer sent before.
    void roundTrip() {
        EXPECT_TRUE(dbus_bus_name_has_owner(connection_.get(), DBUS_SERVICE_DBUS, nullptr));
    }
    // The unique names on the bus but this peer's and `except`.
    std::vector<std::string> otherUniqueNames(const std::string& except) {
        const BusMessage call(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                           DBUS_INTERFACE_DBUS, "ListNames"));
        std::string why;
        const BusMessage reply = callAndWait(connection_.get(), call.get(), 5000, why);
        char** names = nullptr;
        int count = 0;
        std::vector<std::string> others;
        if (!reply || !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_ARRAY,
                                             DBUS_TYPE_STRING, &names, &count, DBUS_TYPE_INVALID))
            return others;
        for (int i = 0; i < count; ++i)
            if (names[i][0] == ':' && names[i] != uniqueName() && names[i] != except)
                others.push_back(names[i]);
        dbus_free_string_array(names);
        return others;
    }
    std::string uniqueName() const { return dbus_bus_get_unique_name(connection_.get()); }

private:
    BusConnection connection_;
};

// The bus, pointed to by DBUS_SYSTEM_BUS_ADDRESS while it lives, and logind on it.
struct SystemBusWithLogind {
    // False when dbus-daemon could not be started.
    bool start() {
        writeFile(folder.file("system.conf"), systemBusConfig(folder.file("socket")));
        bus.emplace("--config-file=" + folder.file("system.conf"), "DBUS_SYSTEM_BUS_ADDRESS");
        if (bus->address().empty())
            return false;
        logind.emplace(bus->address(), ResumeWatch::kService);
        return true;
    }

    TempDir folder;
    std::optional<PrivateBus> bus;
    std::optional<BusPeer> logind;
};

} // namespace zantor::test
