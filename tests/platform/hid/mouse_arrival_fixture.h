#pragma once

// The mouse arriving over umockdev's fake tree, for tests that run the program's own commands
// on it: a home with the shipped data, the input reports the mouse sends, and output read
// while a command writes it.
#include "cli/commands.h"
#include "platform/exit_status.h"
#include "platform/hid/umockdev_fixture.h"
#include "support/temp_home.h"
#include "tools/data/shipped_data.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

namespace zantor::test {

using namespace std::chrono_literals;

template <class Condition> bool eventually(Condition condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// An output stream that may be read while another thread writes it.
class SharedText final : public std::streambuf {
public:
    std::string text() const {
        std::lock_guard lock(mutex_);
        return text_;
    }

protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) {
            std::lock_guard lock(mutex_);
            text_ += traits_type::to_char_type(c);
        }
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::lock_guard lock(mutex_);
        text_.append(s, std::size_t(n));
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

class MouseArrivalTest : public HidrawUmockdevTest {
protected:
    void SetUp() override {
        HidrawUmockdevTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(tools::writeShippedData(home.path()));
        // The lock of the host-side buttons and the desktop settings file stay in the test's
        // folder, and no desktop is asked.
        ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
        ::unsetenv("XDG_CURRENT_DESKTOP");
    }
    void TearDown() override {
        if (savedPath_)
            ::setenv("PATH", savedPath_->c_str(), 1);
        ::unsetenv("XDG_RUNTIME_DIR");
        ::unsetenv("XDG_CONFIG_HOME");
        HidrawUmockdevTest::TearDown();
    }
    // Writes one input report as the mouse sends it on a node. The node is a terminal: raw,
    // so that no byte is taken for a line editing key.
    void sendReport(const std::string& node, std::vector<std::uint8_t> report) {
        const int fd = umockdev_testbed_get_dev_fd(testbed_, node.c_str());
        ASSERT_GE(fd, 0);
        termios mode{};
        if (::tcgetattr(fd, &mode) == 0) {
            ::cfmakeraw(&mode);
            ::tcsetattr(fd, TCSANOW, &mode);
        }
        ASSERT_EQ(::write(fd, report.data(), report.size()), ssize_t(report.size()));
    }

    // The back button (device button 4) set to start a calculator: a stand-in on PATH that
    // adds a line to `starts` each time it starts.
    void countCalculatorStartsOnBack(std::string& starts) {
        starts = home.file("calculator-starts");
        writeFile(home.file("bin/gnome-calculator"),
                  "#!/bin/sh\necho started >> '" + starts + "'\n");
        ::chmod(home.file("bin/gnome-calculator").c_str(), 0755);
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        ::setenv("PATH", (home.file("bin") + ":" + *savedPath_).c_str(), 1);
        SharedText text;
        std::ostream out(&text);
        ASSERT_EQ(
            cli::runZantorctl({"--home", home.path(), "set", "button", "back", "39"}, out, out),
            kExitOk)
            << text.text();
    }

    TempDir home;

private:
    std::optional<std::string> savedPath_; // PATH before the calculator's stand-in went first
};

} // namespace zantor::test
