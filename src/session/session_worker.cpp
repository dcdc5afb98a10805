/*
 * Runs jobs one by one on a single thread and hands each job's Done back to the owner's thread.
 * Jobs are taken from a deque in order and run unlocked, and each Done is queued. An eventfd wakes
 * the owner's loop, whose process() then runs the queued Dones. unfinished_ counts a job from
 * post() until its Done is taken, and busy() and finish() read it; lock_ guards all shared state
 * and changed_ signals it.
 */
#include "session/session_worker.h"

#include "platform/log.h"

#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <pthread.h>

namespace zantor::session {

SessionWorker::SessionWorker() : done_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (!done_.valid())
        logDebug("session worker: results are taken only when the loop wakes: %s",
                 std::strerror(errno));
    thread_ = std::thread([this] { run(); });
    ::pthread_setname_np(thread_.native_handle(), "zantor-worker");
}

SessionWorker::~SessionWorker() {
    {
        std::lock_guard lock(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SessionWorker::post(Job job) {
    {
        std::lock_guard lock(lock_);
        jobs_.push_back(std::move(job));
        ++unfinished_;
    }
    changed_.notify_all();
}

bool SessionWorker::busy() const {
    std::lock_guard lock(lock_);
    return unfinished_ > 0;
}

void SessionWorker::finish() {
    // A result may post the next job (a switch that runs again): that one is waited for too.
    for (;;) {
        {
            std::unique_lock lock(lock_);
            if (unfinished_ == 0)
                return;
            // Passes once no job is queued or running: every unfinished job then has its Done
            // waiting in results_.
            changed_.wait(lock,
                          [this] { return jobs_.empty() && int(results_.size()) == unfinished_; });
        }
        process(Clock::now());
    }
}

std::vector<int> SessionWorker::fds() const {
    return done_.valid() ? std::vector<int>{done_.get()} : std::vector<int>{};
}

void SessionWorker::process(Clock::time_point) {
    std::uint64_t count = 0;
    // Drains the eventfd counter; EAGAIN means it was already zero, as when one read took several
    // writes at once.
    if (done_.valid() && ::read(done_.get(), &count, sizeof count) < 0 && errno != EAGAIN)
        logDebug("session worker: wake-up not read: %s", std::strerror(errno));
    std::vector<Done> results;
    {
        std::lock_guard lock(lock_);
        // Taken out under the lock but run after it is released, so a Done may call post() without
        // deadlocking.
        results.swap(results_);
        unfinished_ -= int(results.size());
    }
    // A result may post the next job.
    for (Done& done : results)
        if (done)
            done();
}

void SessionWorker::run() {
    std::unique_lock lock(lock_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // The predicate lets an empty queue through only once stopping_ is set, so the
        // destructor's join waits for every queued job.
        if (jobs_.empty())
            return; // stopping, with every job run
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Unlocked while the job runs, so post() and busy() are not held up by a long save.
        lock.unlock();
        Done done = job();
        lock.lock();
        results_.push_back(std::move(done));
        const std::uint64_t one = 1;
        if (done_.valid() && ::write(done_.get(), &one, sizeof one) < 0 && errno != EAGAIN)
            logDebug("session worker: result posted without a wake-up: %s", std::strerror(errno));
        changed_.notify_all();
    }
}

} // namespace zantor::session
