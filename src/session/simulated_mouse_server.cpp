/*
 * Lets one program serve its simulated mouse over a local socket and lets other programs of the
 * same home play inputs on it. start() derives the socket address from the home, listens on it and
 * makes an eventfd, and the constructor then starts a thread that runs run(). run() accepts
 * connections one at a time and hands each to serve(), which reads the inputs, waits for the
 * program to settle, plays them and answers "done" or an error line. playOnServedMouse() is the
 * client side: it sends the inputs, half-closes the socket and waits for that one-line answer. The
 * destructor sets stop_ and writes the eventfd, which ends both the poll in run() and any input
 * being played.
 */
#include "session/simulated_mouse_server.h"

#include "platform/files/local_socket.h"
#include "platform/files/user_lock.h"
#include "platform/log.h"
#include "platform/path.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zantor::session {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kDone = "done\n";
// A request or reply is read up to 1 MiB (1 << 20 bytes).
constexpr std::size_t kMaxRequestBytes = 1 << 20;
constexpr auto kRequestWait = 2s;
// The longest the actions of a press may take once its last input was played (a macro that
// repeats a few times); the request is given up after it.
constexpr auto kActionsWait = 60s;

} // namespace

Result<std::string> simulatedMouseAddress(const std::string& home) {
    // Resolving symlinks and relative parts makes two spellings of the same home map to one
    // socket; when realpath fails (a home that does not exist yet), the path is hashed as given.
    char* resolved = ::realpath(home.c_str(), nullptr);
    const std::string path = resolved ? resolved : home;
    std::free(resolved);
    // "simulated-" and 16 hex digits are 26 characters, so 40 leaves room for the terminator.
    char name[40];
    std::snprintf(name, sizeof name, "simulated-%016llx",
                  static_cast<unsigned long long>(pathHash(path)));
    auto lockPath = UserLock::pathOf(name);
    if (!lockPath)
        return lockPath.error();
    // Beside the locks, with their user id in the name: ".sock" in place of ".lock".
    return lockPath->substr(0, lockPath->size() - 5) + ".sock";
}

Result<std::unique_ptr<SimulatedMouseServer>>
SimulatedMouseServer::start(const std::string& home, simulator::SimulatedMouse& mouse,
                            const device::HostButtons& buttons, Settled settled) {
    auto address = simulatedMouseAddress(home);
    if (!address)
        return address.error();
    // The listening socket exists before the thread, so a client that connects right after start()
    // returns is queued, not refused.
    auto listening = listenLocal(*address);
    if (!listening)
        return listening.error();
    UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake.valid())
        return Error{errno, std::string("cannot make an eventfd: ") + std::strerror(errno)};
    // The constructor is private, so it is reached only through here, once the address, socket and
    // eventfd all exist.
    return std::unique_ptr<SimulatedMouseServer>(
        new SimulatedMouseServer(std::move(*address), std::move(*listening), std::move(wake), mouse,
                                 buttons, std::move(settled)));
}

// thread_ is the last member, so every other member, stop_ included, is set before run() starts on
// the new thread.
SimulatedMouseServer::SimulatedMouseServer(std::string address, UniqueFd listening, UniqueFd wake,
                                           simulator::SimulatedMouse& mouse,
                                           const device::HostButtons& buttons, Settled settled)
    : address_(std::move(address)), listening_(std::move(listening)), wake_(std::move(wake)),
      mouse_(mouse), buttons_(buttons), settled_(std::move(settled)), thread_([this] { run(); }) {}

SimulatedMouseServer::~SimulatedMouseServer() {
    // Set before the wake-up, so the thread sees it either in its loop test or in serve()'s waits
    // and in playSimulatedInput.
    stop_.store(true, std::memory_order_release);
    const std::uint64_t one = 1;
    if (::write(wake_.get(), &one, sizeof one) != sizeof one)
        logDebug("simulated mouse: cannot wake its thread: %s", std::strerror(errno));
    // Joined before the socket file is unlinked, so no connection is accepted on a socket that is
    // being removed.
    thread_.join();
    ::unlink(address_.c_str());
}

void SimulatedMouseServer::run() {
    while (!stop_.load(std::memory_order_acquire)) {
        // Waits on its own wake-up fd, which the destructor writes: never longer than the
        // program runs.
        pollfd fds[2] = {{listening_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
        // No timeout: only a connection or the wake-up write ends the wait; a poll error other
        // than EINTR ends the thread, and the server stops accepting.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            logDebug("simulated mouse: poll: %s", std::strerror(errno));
            return;
        }
        // The wake-up wins over a pending connection; that client then gets ECONNREFUSED or a
        // closed socket.
        if (fds[1].revents != 0)
            return;
        // A failed accept (the client already gone, EAGAIN) is skipped and the loop polls again.
        // Connections are served one after another on this thread, so a second client waits in the
        // backlog until the first has its reply.
        UniqueFd connection(
            ::accept4(listening_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (connection.valid())
            serve(std::move(connection));
    }
}

void SimulatedMouseServer::serve(UniqueFd connection) {
    const auto request = receiveAll(connection.get(), kMaxRequestBytes,
                                    std::chrono::steady_clock::now() + kRequestWait);
    // Either failure leaves the inputs unplayed and only changes the reply.
    const auto inputs = request ? parseSimulatedInput(*request) : std::nullopt;
    std::string reply(kDone);
    if (!request)
        reply = "error " + request.error().message + "\n";
    else if (!inputs)
        reply = "error not inputs of the simulated mouse\n";
    else {
        // settled_ is polled every 5 ms for at most kSettleWait; past that the inputs are played
        // even if the program never settled.
        const auto limit = std::chrono::steady_clock::now() + kSettleWait;
        while (!settled_() && std::chrono::steady_clock::now() < limit &&
               !stop_.load(std::memory_order_acquire))
            std::this_thread::sleep_for(5ms);
        playSimulatedInput(mouse_, buttons_, *inputs, &stop_);
    }
    // Checked after playing, so inputs cut short by the destructor are not answered "done".
    if (stop_.load(std::memory_order_acquire))
        reply = "error the program that runs the simulated mouse ended\n";
    logIfFailed(sendAll(connection.get(), reply, std::chrono::steady_clock::now() + kRequestWait),
                "simulated mouse: the reply");
}

Result<bool> playOnServedMouse(const std::string& home, const std::vector<SimulatedInput>& inputs) {
    const auto address = simulatedMouseAddress(home);
    if (!address)
        return address.error();
    auto connection = connectLocal(*address);
    if (!connection) {
        const int code = connection.error().code;
        // ENOENT means no socket file and ECONNREFUSED a file with no listener; both count as no
        // server, not as an error.
        if (code == ENOENT || code == ECONNREFUSED)
            return false; // nobody serves it: a socket left by a program that ended, or none
        return connection.error();
    }
    const auto now = std::chrono::steady_clock::now();
    if (Status sent = sendAll(connection->get(), formatSimulatedInput(inputs), now + kRequestWait);
        !sent)
        return sent.error();
    ::shutdown(connection->get(), SHUT_WR);
    // The reply deadline covers the time of the last input plus kActionsWait: inputs at 0, 40 and
    // 300 ms give now + 300 ms + 60 s.
    int last = 0;
    for (const auto& input : inputs)
        last = std::max(last, input.ms);
    const auto reply = receiveAll(connection->get(), kMaxRequestBytes,
                                  now + std::chrono::milliseconds(last) + kActionsWait);
    if (!reply)
        return reply.error();
    // "error not inputs of the simulated mouse\n" becomes the message "not inputs of the simulated
    // mouse"; with no newline, npos - 6 makes substr take the rest of the reply.
    if (*reply != kDone)
        return Error{EPROTO, reply->starts_with("error ")
                                 ? reply->substr(6, reply->find('\n') - 6)
                                 : "the program that runs the simulated mouse answered " + *reply};
    return true;
}

} // namespace zantor::session
