#pragma once

// A session bus of the test's own (dbus-daemon), pointed to by DBUS_SESSION_BUS_ADDRESS while
// it lives; address() is empty when dbus-daemon could not be started. Another bus (a system bus
// of the test's own) comes from a configuration file and its own variable.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/types.h>

namespace zantor::test {

class PrivateBus {
public:
    PrivateBus() : PrivateBus("--session", "DBUS_SESSION_BUS_ADDRESS") {}
    // A bus started with dbus-daemon's `options` ("--config-file=FILE"), pointed to by `variable`.
    PrivateBus(const std::string& options, const char* variable) : variable_(variable) {
        const std::string command =
            "dbus-daemon " + options + " --fork --print-address=1 --print-pid=1 2>/dev/null";
        FILE* out = ::popen(command.c_str(), "r");
        if (!out)
            return;
        char line[512] = {};
        if (std::fgets(line, sizeof line, out))
            address_ = std::string(line, std::strcspn(line, "\n"));
        if (std::fgets(line, sizeof line, out))
            daemon_ = std::atoi(line);
        ::pclose(out);
        if (!address_.empty())
            ::setenv(variable_, address_.c_str(), 1);
    }
    ~PrivateBus() {
        if (daemon_ > 0)
            ::kill(daemon_, SIGTERM);
        ::unsetenv(variable_);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& address() const { return address_; }

private:
    const char* variable_;
    std::string address_;
    pid_t daemon_ = 0;
};

} // namespace zantor::test
