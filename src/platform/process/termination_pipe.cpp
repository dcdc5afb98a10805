#include "platform/process/termination_pipe.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zantor {
namespace {

int writeEnd = -1;
volatile std::sig_atomic_t pendingSignal = 0;

// Nobody took the request in time: the program is stuck where its loop cannot run (a blocking
// call of its start-up, say), so it ends as the signal's default action would have ended it.
void onGraceOver(int) {
    ::_exit(128 + pendingSignal);
}

void onSignal(int signal) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(writeEnd, &byte, 1);
    if (pendingSignal == 0) {
        pendingSignal = signal;
        ::alarm(TerminationPipe::kGraceSeconds);
    }
}

} // namespace

TerminationPipe::TerminationPipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd_ = UniqueFd(fds[0]);
    writeEnd = fds[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    action.sa_handler = onGraceOver;
    ::sigaction(SIGALRM, &action, nullptr);
}

TerminationPipe::~TerminationPipe() {
    ::alarm(0);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGALRM, SIG_DFL);
    pendingSignal = 0;
    if (writeEnd >= 0)
        ::close(writeEnd);
    writeEnd = -1;
}

bool TerminationPipe::takeRequest() {
    bool requested = false;
    char buffer[16];
    while (readEnd_.valid() && ::read(readEnd_.get(), buffer, sizeof buffer) > 0)
        requested = true;
    if (requested) {
        ::alarm(0); // taken: the program ends through its own exit path
        pendingSignal = 0;
    }
    return requested;
}

} // namespace zantor
