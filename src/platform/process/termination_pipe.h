#pragma once

#include "platform/unique_fd.h"

namespace zantor {

// SIGTERM and SIGINT (a logout, `kill`, Ctrl+C in the terminal) as a readable fd, so a program
// ends through its own exit path instead of dying where it stands. A request nobody takes within
// kGraceSeconds (the program is blocked before its loop runs) ends the process with the status
// the signal would have given (SIGALRM is used for that deadline). Nothing is blocked, so
// programs started meanwhile get the usual signals. One instance per process; the default
// actions come back when it is destroyed.
class TerminationPipe {
public:
    static constexpr unsigned kGraceSeconds = 3;

    TerminationPipe();
    ~TerminationPipe();
    TerminationPipe(const TerminationPipe&) = delete;
    TerminationPipe& operator=(const TerminationPipe&) = delete;

    // Readable once a signal has arrived; -1 when no pipe could be made (the signals then keep
    // their default actions).
    int fd() const { return readEnd_.get(); }
    // Empties the pipe; whether a signal had arrived since the last call.
    bool takeRequest();

private:
    UniqueFd readEnd_;
};

} // namespace zantor
