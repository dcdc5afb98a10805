#pragma once

#include "platform/result.h"

#include <chrono>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace zantor {

// Programs are started as findOnPath finds them (argv[0] with a '/' as it stands), never
// through a shell, with no signal blocked, every signal at its default action and the
// priority and scheduling policy the process was started with: a device thread's raised or
// real-time priority and a blocked Ctrl+C stay with this program.

// How long a program run by runProgram has to finish: a desktop helper that hangs must not
// hold the caller longer than this.
inline constexpr std::chrono::seconds kProgramDeadline{2};
// Output beyond this is no answer any helper gives.
inline constexpr std::size_t kProgramOutputLimit = 4 << 20;

// Runs a program in a process group of its own, waits for it, and returns what it wrote to
// stdout; an exit status other than 0 is an error. A program that has not exited and closed
// its stdout within kProgramDeadline (a child it left behind may hold stdout open) is an
// error (ETIMEDOUT): its process group is killed and the program reaped. Within a HelperRound,
// a program that did not answer once is not started again.
Result<std::string> runProgram(const std::vector<std::string>& argv);

// While one lives on a thread, a program (by its argv[0]) that did not answer within
// kProgramDeadline there is not started again: runProgram fails at once with ETIMEDOUT and says
// so. The desktop settings of a push ask the same helper several times, and a hung one would
// cost its deadline at every ask. A round made while another lives on the thread joins it.
class HelperRound {
public:
    HelperRound();
    ~HelperRound();
    HelperRound(const HelperRound&) = delete;
    HelperRound& operator=(const HelperRound&) = delete;

    // The round of this thread, or null.
    static HelperRound* current();
    bool answered(const std::string& program) const { return !unanswered_.contains(program); }
    void notAnswered(const std::string& program) { unanswered_.insert(program); }

private:
    bool joined_; // another round of this thread was there first and keeps the record
    std::set<std::string> unanswered_;
};

// Starts a program detached: the caller does not wait, and the finished process is reaped
// in the background.
Status startProgram(const std::vector<std::string>& argv);

// The absolute path of the first of the names that is an executable file in a directory of
// PATH; empty when none is. Empty and relative entries of PATH are skipped: they name
// whatever the current folder holds.
std::string findOnPath(const std::vector<std::string>& names);

} // namespace zantor
