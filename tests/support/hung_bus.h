#pragma once

// A bus that takes connections and never answers: a listening socket nobody serves, pointed to
// by DBUS_SESSION_BUS_ADDRESS (or `variable`) while it lives.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zantor::test {

class HungBus {
public:
    // `socketPath`: where the socket goes, in a folder of the test's own.
    explicit HungBus(const std::string& socketPath,
                     const char* variable = "DBUS_SESSION_BUS_ADDRESS")
        : variable_(variable) {
        listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
        if (listening_ < 0 ||
            ::bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listening_, 16) != 0)
            return;
        address_ = "unix:path=" + socketPath;
        ::setenv(variable_, address_.c_str(), 1);
    }
    ~HungBus() {
        ::unsetenv(variable_);
        if (listening_ >= 0)
            ::close(listening_);
    }
    HungBus(const HungBus&) = delete;
    HungBus& operator=(const HungBus&) = delete;

    // Empty when the socket could not be made.
    const std::string& address() const { return address_; }
    // The listening socket, for a bus that does a little more than hang (-1 when none).
    int listeningFd() const { return listening_; }

private:
    const char* variable_;
    int listening_ = -1;
    std::string address_;
};

} // namespace zantor::test
