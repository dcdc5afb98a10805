#pragma once

// A service of the test's own on a bus: it owns `name` and answers each message, on a thread of
// its own, with what `answer` returns (null: no reply). The answer runs on that thread.
#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace zantor::test {

class StandInService {
public:
    using Answer = std::function<DBusMessage*(DBusMessage* message)>;

    StandInService(const std::string& address, const char* name, Answer answer)
        : answer_(std::move(answer)) {
        DBusError error;
        dbus_error_init(&error);
        connection_ = dbus_connection_open_private(address.c_str(), &error);
        EXPECT_TRUE(connection_ && dbus_bus_register(connection_, &error)) << error.message;
        EXPECT_EQ(dbus_bus_request_name(connection_, name, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error),
                  DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER);
        dbus_error_free(&error);
        thread_ = std::thread([this] { serve(); });
    }
    ~StandInService() {
        stop_ = true;
        thread_.join();
        dbus_connection_close(connection_);
        dbus_connection_unref(connection_);
    }
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    DBusConnection* connection() const { return connection_; }

private:
    void serve() {
        while (!stop_ && dbus_connection_read_write(connection_, 20)) {
            while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
                if (DBusMessage* reply = answer_(message)) {
                    dbus_connection_send(connection_, reply, nullptr);
                    dbus_message_unref(reply);
                }
                dbus_message_unref(message);
            }
        }
    }

    Answer answer_;
    DBusConnection* connection_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace zantor::test
