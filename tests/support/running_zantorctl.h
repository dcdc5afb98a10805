#pragma once

// zantorctl as a process of its own, started by a test: read as it runs, every wait with an
// absolute deadline, and ended with whatever it started if the test ends first.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::test {

class RunningZantorctl {
public:
    using Clock = std::chrono::steady_clock;

    enum class Output {
        Together,  // standard error read with standard output, as they were written
        Apart,     // standard error kept apart: errors()
        Discarded, // neither read
    };
    struct Options {
        Output output = Output::Together;
        // The program that runs zantorctl, with its arguments (strace …); found on PATH.
        std::vector<std::string> under;
        // NAME=VALUE entries for this process. It gets the test's environment without the
        // desktop login's variables (kDesktopLogin): a display, a desktop or a session bus
        // it sees is one the test gave it here, never the one of the machine running the test.
        std::vector<std::string> environment;
    };
    static const std::vector<std::string_view> kDesktopLogin;

    // zantorctl ARGS, in a process group of its own; pid() is -1 when it could not start.
    explicit RunningZantorctl(std::vector<std::string> args) : RunningZantorctl(args, Options{}) {}
    RunningZantorctl(std::vector<std::string> args, Options options);
    ~RunningZantorctl();
    RunningZantorctl(const RunningZantorctl&) = delete;
    RunningZantorctl& operator=(const RunningZantorctl&) = delete;

    pid_t pid() const { return pid_; }

    // Reads until `marker` has appeared `times` times in output() after `from`; false once the
    // deadline passed or the output ended first.
    bool readUntil(std::string_view marker, Clock::time_point deadline, std::size_t from = 0,
                   int times = 1);
    // A signal to zantorctl (or to the program it runs under).
    void signal(int number);
    void terminate();
    void interrupt();
    // Ended at once, as a crash would end it, with every process of its group.
    void kill();
    // The wait status once it ended (the rest of its output read, and whatever it left running
    // ended); nullopt when it still ran at the deadline.
    std::optional<int> waitForEnd(Clock::time_point deadline);
    // Its exit status once it ended; -1 when a signal ended it or it still ran at the deadline.
    int exitCode(Clock::time_point deadline);

    const std::string& output() const { return output_; }
    const std::string& errors() const { return errors_; }
    // The command, how it ended and what it wrote, for a failure message.
    std::string said() const;

private:
    // Reads what the pipes hold, waiting for more (and, given `ended`, for the end of the
    // process, which sets it) until the deadline; false once it passed or nothing is left to
    // wait for.
    bool readSome(Clock::time_point deadline, bool* ended = nullptr);
    void closePipes();

    std::string command_;
    pid_t pid_ = -1;
    int exited_ = -1; // pidfd
    int out_ = -1, err_ = -1;
    std::optional<int> status_;
    std::string output_, errors_;
};

} // namespace zantor::test
