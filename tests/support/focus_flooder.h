#pragma once

// A program of the user's that is not the desktop's reporter and floods the focus service with
// calls, on the bus at `address`. It watches the service's name from the start, so a program
// started after it is seen taking the name.
#include "platform/desktop/focus/focus_bus_service.h"

#include <dbus/dbus.h>

#include <chrono>
#include <string>

namespace zantor::test {

class FocusFlooder {
public:
    explicit FocusFlooder(const std::string& address) {
        connection_.reset(dbus_connection_open_private(address.c_str(), nullptr));
        if (!connection_ || !dbus_bus_register(connection_.get(), nullptr)) {
            connection_.reset();
            return;
        }
        const std::string ownerChanges = "type='signal',sender='org.freedesktop.DBus',"
                                         "member='NameOwnerChanged',arg0='" +
                                         std::string(FocusBusService::kBusName) + "'";
        dbus_bus_add_match(connection_.get(), ownerChanges.c_str(), nullptr);
        dbus_connection_flush(connection_.get());
    }

    bool connected() const { return connection_ != nullptr; }

    // Waits until the service's name got an owner since this was made; false at the deadline.
    bool serviceOwned(std::chrono::steady_clock::duration within) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < deadline) {
            dbus_connection_read_write(connection_.get(), 100);
            while (DBusMessage* raw = dbus_connection_pop_message(connection_.get())) {
                const BusMessage message(raw);
                const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
                if (dbus_message_is_signal(raw, DBUS_INTERFACE_DBUS, "NameOwnerChanged") &&
                    dbus_message_get_args(raw, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING,
                                          &oldOwner, DBUS_TYPE_STRING, &newOwner,
                                          DBUS_TYPE_INVALID) &&
                    *newOwner)
                    return true;
            }
        }
        return false;
    }

    // Whether the calls of a flood ask for replies. The bus keeps a list of the calls that wait
    // for one; where the service cannot answer while the flood is sent (it runs in the flooding
    // process) that list grows to the whole flood, and the bus slows down with its length.
    enum class Replies { Wanted, NotWanted };

    // Calls WindowActivated `count` times as fast as the bus takes them, never waiting for a
    // reply; false when a call could not be sent.
    bool flood(int count, Replies replies = Replies::Wanted) {
        for (int i = 0; i < count; ++i) {
            const BusMessage flooding = call();
            dbus_message_set_no_reply(flooding.get(), replies == Replies::NotWanted);
            if (!dbus_connection_send(connection_.get(), flooding.get(), nullptr))
                return false;
        }
        dbus_connection_flush(connection_.get());
        return true;
    }

    // One call more, waited for: its answer comes after those of every call before it. True
    // when it was refused, as every call of a program that is not the reporter is.
    bool refusedAfterAll() {
        DBusError error;
        dbus_error_init(&error);
        const BusMessage reply(dbus_connection_send_with_reply_and_block(
            connection_.get(), call().get(), 60'000, &error));
        const bool refused = dbus_error_has_name(&error, DBUS_ERROR_ACCESS_DENIED);
        dbus_error_free(&error);
        return refused;
    }

private:
    static BusMessage call() {
        BusMessage call(
            dbus_message_new_method_call(FocusBusService::kBusName, FocusBusService::kObjectPath,
                                         FocusBusService::kInterface, FocusBusService::kMethod));
        const char* name = "flood";
        const dbus_int32_t pid = 1;
        dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &name,
                                 DBUS_TYPE_INT32, &pid, DBUS_TYPE_INVALID);
        return call;
    }

    BusConnection connection_;
};

} // namespace zantor::test
