// The resume watch on a system bus of the test's own, with a stand-in for logind; and without a
// system bus, or with one that never answers.
#include "platform/desktop/bus/resume_watch.h"
#include "platform/desktop/bus/session_bus.h"

#include "support/hung_bus.h"
#include "support/logind_stand_in.h"
#include "support/private_bus.h"
#include "support/temp_home.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zantor {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Only a hang reaches it.
constexpr auto kGuard = 10s;

bool readableBefore(int fd, Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd p{fd, POLLIN, 0};
    return fd >= 0 && ::poll(&p, 1, int(std::max<long>(left.count(), 0))) > 0;
}

// Reads whenever the watch's fd is readable until a resume is taken; false at the guard.
bool resumeTaken(ResumeWatch& watch) {
    const auto guard = Clock::now() + kGuard;
    while (readableBefore(watch.fd(), guard))
        if (watch.takeResume())
            return true;
    return false;
}

// ResumeWatch::open() on another thread, for the guard to catch an open that hangs.
Result<ResumeWatch> openWithinGuard() {
    auto opening = std::async(std::launch::async, [] { return ResumeWatch::open(); });
    if (opening.wait_for(kGuard) != std::future_status::ready) {
        ADD_FAILURE() << "ResumeWatch::open() still waits for the bus";
        std::quick_exit(1); // the hung open cannot be ended
    }
    return opening.get();
}

using Peer = test::BusPeer;

class SystemBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!system_.start())
            GTEST_SKIP() << "no dbus-daemon (Debian: dbus-daemon)";
    }

    test::SystemBusWithLogind system_;
    std::optional<test::PrivateBus>& bus_ = system_.bus;
    std::optional<test::BusPeer>& logind_ = system_.logind;
};

TEST_F(SystemBusTest, TheResumeIsTakenOnceAndTheSuspendIsNot) {
    auto watch = ResumeWatch::open();
    ASSERT_TRUE(watch) << watch.error().message;
    EXPECT_FALSE(watch->takeResume()) << "nothing came yet";

    logind_->prepareForSleep(true);
    ASSERT_TRUE(readableBefore(watch->fd(), Clock::now() + kGuard));
    EXPECT_FALSE(watch->takeResume()) << "the suspend alone";

    logind_->prepareForSleep(false);
    EXPECT_TRUE(resumeTaken(*watch));
    EXPECT_FALSE(watch->takeResume()) << "the same resume twice";
}

// Signals that look like logind's and are not, or are not well formed: each is followed by
// logind's own suspend, which is no resume either, and the watch takes no resume from the two.
TEST_F(SystemBusTest, NoResumeFromAnyoneButLogindNorFromAMalformedSignal) {
    Peer stranger(bus_->address());
    auto watch = ResumeWatch::open();
    ASSERT_TRUE(watch) << watch.error().message;
    // The bus's only other program is the watch.
    const std::vector<std::string> watchName = stranger.otherUniqueNames(logind_->uniqueName());
    ASSERT_EQ(watchName.size(), 1u);
    const char* text = "false";
    dbus_bool_t no = FALSE;

    struct Case {
        const char* what;
        Peer* from;
        std::function<void(Peer&)> send;
    };
    const Case cases[] = {
        {"logind's signal without its argument", &*logind_,
         [](Peer& p) {
             p.send(Peer::signal(ResumeWatch::kObjectPath), DBUS_TYPE_INVALID);
         }},
        {"logind's signal with a string", &*logind_,
         [&](Peer& p) {
             p.send(Peer::signal(ResumeWatch::kObjectPath), DBUS_TYPE_STRING, &text,
                    DBUS_TYPE_INVALID);
         }},
        {"logind's signal with a second argument", &*logind_,
         [&](Peer& p) {
             p.send(Peer::signal(ResumeWatch::kObjectPath), DBUS_TYPE_BOOLEAN, &no,
                    DBUS_TYPE_BOOLEAN, &no, DBUS_TYPE_INVALID);
         }},
        {"logind's signal from another object", &*logind_,
         [&](Peer& p) {
             p.send(Peer::signal("/org/freedesktop/login1/seat/seat0"), DBUS_TYPE_BOOLEAN, &no,
                    DBUS_TYPE_INVALID);
         }},
        {"a resume to everyone from a program that is not logind", &stranger,
         [&](Peer& p) {
             p.prepareForSleep(false);
         }},
        {"a resume sent to the watch alone by a program that is not logind", &stranger,
         [&](Peer& p) {
             p.sendTo(watchName[0].c_str(), Peer::signal(ResumeWatch::kObjectPath),
                      DBUS_TYPE_BOOLEAN, &no, DBUS_TYPE_INVALID);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.send(*c.from);
        c.from->roundTrip(); // so the bus sends it on before logind's suspend
        logind_->prepareForSleep(true);
        // What came first is read first: a resume taken from it would show here.
        ASSERT_TRUE(readableBefore(watch->fd(), Clock::now() + kGuard));
        EXPECT_FALSE(watch->takeResume());
        // A real resume reads everything up to it, so the next case starts afresh.
        logind_->prepareForSleep(false);
        ASSERT_TRUE(resumeTaken(*watch));
    }
}

// logind restarted under another connection: its signals still count.
TEST_F(SystemBusTest, ANewLogindIsHeard) {
    auto watch = ResumeWatch::open();
    ASSERT_TRUE(watch) << watch.error().message;
    logind_.reset();
    Peer restarted(bus_->address(), ResumeWatch::kService);
    restarted.prepareForSleep(false);
    EXPECT_TRUE(resumeTaken(*watch));
}

// A system bus that stops (it restarts on an upgrade) leaves a socket readable for good: the
// watch stops offering it rather than have the loop spin.
TEST_F(SystemBusTest, TheWatchOfABusThatWentAwayOffersNoFd) {
    auto watch = ResumeWatch::open();
    ASSERT_TRUE(watch) << watch.error().message;
    logind_.reset();
    bus_.reset();
    const auto guard = Clock::now() + kGuard;
    while (readableBefore(watch->fd(), guard))
        EXPECT_FALSE(watch->takeResume());
    EXPECT_EQ(watch->fd(), -1);
    EXPECT_FALSE(watch->takeResume());
}

// Without a system bus, open() says why at once; the caller goes on without resumes.
TEST(ResumeWatchWithoutBus, NoSystemBusIsAnErrorSayingWhy) {
    test::TempDir folder;
    const std::string absent = "unix:path=" + folder.file("no-socket");
    for (const std::string& address : {absent, std::string("not-an-address")}) {
        SCOPED_TRACE(address);
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
        const auto watch = openWithinGuard();
        ASSERT_FALSE(watch);
        EXPECT_NE(watch.error().message.find("system bus " + address + ": "), std::string::npos)
            << watch.error().message;
    }
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

// A bus that lets the client in and then never says a word: the authentication is done, the
// answer to Hello never comes.
class MuteBus {
public:
    explicit MuteBus(const std::string& socketPath)
        : socket_(socketPath, "DBUS_SYSTEM_BUS_ADDRESS") {
        if (!socket_.address().empty())
            thread_ = std::thread([this] { serve(); });
    }
    ~MuteBus() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    MuteBus(const MuteBus&) = delete;
    MuteBus& operator=(const MuteBus&) = delete;

    const std::string& address() const { return socket_.address(); }

private:
    // Polls in short rounds to see the stop.
    bool readable(int fd) {
        pollfd p{fd, POLLIN, 0};
        while (!stop_)
            if (::poll(&p, 1, 20) > 0)
                return true;
        return false;
    }
    void serve() {
        if (!readable(socket_.listeningFd()))
            return;
        const int client = ::accept4(socket_.listeningFd(), nullptr, nullptr, SOCK_CLOEXEC);
        std::string lines;
        bool begun = false;
        char chunk[512];
        while (client >= 0 && readable(client)) {
            const ssize_t n = ::read(client, chunk, sizeof chunk);
            if (n <= 0)
                break;
            if (begun)
                continue; // Hello and whatever follows: never answered
            lines.append(chunk, std::size_t(n));
            for (std::size_t end; !begun && (end = lines.find("\r\n")) != std::string::npos;) {
                std::string line = lines.substr(0, end);
                lines.erase(0, end + 2);
                line.erase(0, line.find_first_not_of('\0'));
                std::string answer = "ERROR\r\n";
                if (line.starts_with("AUTH EXTERNAL"))
                    answer = "OK 0123456789abcdef0123456789abcdef\r\n";
                else if (line == "NEGOTIATE_UNIX_FD")
                    answer = "AGREE_UNIX_FD\r\n";
                else if (line == "BEGIN")
                    begun = true;
                if (!begun && ::write(client, answer.data(), answer.size()) < 0)
                    break;
            }
        }
        if (client >= 0)
            ::close(client);
    }

    test::HungBus socket_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A bus that takes the connection and never answers, before or after the authentication:
// open() gives up within its bounds and says so.
TEST(ResumeWatchWithoutBus, ABusThatNeverAnswersIsAnError) {
    test::TempDir folder;
    {
        SCOPED_TRACE("silent from the start");
        test::HungBus bus(folder.file("hung"), "DBUS_SYSTEM_BUS_ADDRESS");
        ASSERT_FALSE(bus.address().empty());
        const auto watch = openWithinGuard();
        ASSERT_FALSE(watch);
        EXPECT_NE(watch.error().message.find("system bus " + bus.address() + ": no answer"),
                  std::string::npos)
            << watch.error().message;
    }
    {
        SCOPED_TRACE("silent after the authentication");
        MuteBus bus(folder.file("mute"));
        ASSERT_FALSE(bus.address().empty());
        const auto watch = openWithinGuard();
        ASSERT_FALSE(watch);
        const std::string& message = watch.error().message;
        EXPECT_NE(message.find("system bus " + bus.address() + ": "), std::string::npos) << message;
        EXPECT_EQ(message.find("no answer within"), std::string::npos)
            << "the wait was for the authentication, not for Hello: " << message;
    }
}

} // namespace
} // namespace zantor
