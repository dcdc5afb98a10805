/*
 * Turns SIGTERM and SIGINT into bytes on a non-blocking pipe, so a termination request is seen by
 * reading rather than inside a signal handler. The constructor opens the pipe and installs the
 * handler, takeRequest drains it, and the destructor restores default handling before closing the
 * write end.
 */
#include "platform/system/termination_pipe.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zantor {
namespace {

// At file scope because a signal handler gets no object; -1 while no pipe is open.
int writeEnd = -1;

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(writeEnd, &byte, 1);
}

} // namespace

TerminationPipe::TerminationPipe() {
    int fds[2];
    // On failure no handler is installed and readEnd_ stays invalid, so takeRequest always returns
    // false.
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
}

TerminationPipe::~TerminationPipe() {
    // Handlers are reset before the close, so a late signal cannot write to a descriptor that has
    // been closed.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    if (writeEnd >= 0)
        ::close(writeEnd);
    writeEnd = -1;
}

bool TerminationPipe::takeRequest() {
    bool requested = false;
    char buffer[16];
    // Reads until the non-blocking pipe is empty, so several signals count as one request.
    while (readEnd_.valid() && ::read(readEnd_.get(), buffer, sizeof buffer) > 0)
        requested = true;
    return requested;
}

} // namespace zantor
