#pragma once

#include "platform/result.h"

#include <memory>

namespace zantor {

// logind's word that the machine woke from a suspend, for a loop without Qt: its
//   org.freedesktop.login1.Manager.PrepareForSleep(b suspending)
// signal on the system bus, where false is the resume. Only logind's own broadcasts count: the
// bus delivers those of the owner of org.freedesktop.login1 alone, and a signal sent to us
// directly, which anyone on the system bus may send, is dropped.
class ResumeWatch {
public:
    static constexpr const char* kService = "org.freedesktop.login1";
    static constexpr const char* kObjectPath = "/org/freedesktop/login1";
    static constexpr const char* kInterface = "org.freedesktop.login1.Manager";
    static constexpr const char* kSignal = "PrepareForSleep";

    // Connects to the system bus and asks it for the signal; an error saying why when there is
    // no system bus or it does not answer: the caller then goes on without resumes. Waits at
    // most 2 s for the bus to authenticate and a second each for its answers to Hello and to the
    // match rule: call it before the loop runs, or off its thread. Once it returns, every later
    // resume is heard; what came before is not.
    static Result<ResumeWatch> open();
    ResumeWatch(ResumeWatch&&) noexcept;
    ResumeWatch& operator=(ResumeWatch&&) noexcept;
    ~ResumeWatch();

    // To wait on for reading; -1 once the bus is gone, after which nothing more comes.
    int fd() const;
    // Reads what arrived without blocking; true when a resume came since the last call (or since
    // open()). Suspends, malformed signals and any other message are dropped.
    bool takeResume();

private:
    // Rounds of non-blocking reads in one takeResume(): libdbus reads 2 KB a round, so a burst
    // is read in one call, and a flood of messages does not hold the loop.
    static constexpr int kReadRounds = 64;

    // The connection, kept out of this header: its users need no libdbus headers.
    struct Bus;
    explicit ResumeWatch(std::unique_ptr<Bus> bus);

    std::unique_ptr<Bus> bus_;
    bool lost_ = false;
};

} // namespace zantor
