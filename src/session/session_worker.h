#pragma once

#include "platform/unique_fd.h"
#include "session/loop_client.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zantor::session {

// Runs what a program must not wait for on its loop or window thread (file saves with their
// flushes, the desktop's helpers, the reports of a push) on a thread of its own, one job at a
// time in the order posted. A job returns what its owner does with the result; that runs on the
// owner's thread, in process(), in the same order.
class SessionWorker final : public LoopClient {
public:
    using Done = std::function<void()>;
    using Job = std::function<Done()>;

    SessionWorker();
    // Finishes the jobs posted before: a save asked for is never dropped at the exit.
    ~SessionWorker() override;
    SessionWorker(const SessionWorker&) = delete;
    SessionWorker& operator=(const SessionWorker&) = delete;

    void post(Job job);
    // Whether a job is waiting, running, or its result not yet taken by process().
    bool busy() const;
    // Waits until every job has run, those its results post included, and runs their results
    // here: for a program that ends, and for tests. Not from a job.
    void finish();

    std::vector<int> fds() const override;
    std::optional<Clock::duration> timeout(Clock::time_point) const override {
        return std::nullopt;
    }
    // Runs the results of the jobs that ended.
    void process(Clock::time_point now) override;

private:
    void run();

    UniqueFd done_; // an eventfd, readable while results wait
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::vector<Done> results_;
    int unfinished_ = 0; // posted and whose result process() has not run
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace zantor::session
