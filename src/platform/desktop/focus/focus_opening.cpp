/*
 * Runs a focus source's opener on a detached thread and hands the result to the owner through
 * shared State and an eventfd, so a desktop that never answers holds only that thread. The owner
 * waits briefly in the constructor, then settles from takeChange(), after which every call passes
 * to the source.
 */
#include "platform/desktop/focus/focus_opening.h"

#include "platform/log.h"
#include "platform/unique_fd.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace zantor {

// Shared with the thread, which outlives the owner while the desktop does not answer.
struct FocusOpening::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool abandoned = false; // the owner went first: the thread drops what it opened
    std::unique_ptr<FocusSource> source;
    UniqueFd ready{::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};
};

FocusOpening::FocusOpening(Opener open, Settled settled)
    : state_(std::make_shared<State>()), told_(std::move(settled)) {
    // Captures the shared state by value, so the thread keeps it alive after the owner is
    // destroyed.
    const auto run = [state = state_, open = std::move(open)] {
        std::unique_ptr<FocusSource> source = open();
        {
            std::lock_guard lock(state->mutex);
            if (!state->abandoned) {
                state->source = std::move(source);
                state->done = true;
                state->changed.notify_all();
            }
        }
        // The wake-up is written outside the lock, and also when abandoned, into the eventfd the
        // shared state still owns.
        const std::uint64_t one = 1;
        if (state->ready.valid() && ::write(state->ready.get(), &one, sizeof one) < 0)
            logDebug("focus: opening done without a wake-up: %s", std::strerror(errno));
        // `source`, when abandoned, goes here, on this thread.
    };
    try {
        std::thread(run).detach();
    } catch (const std::system_error& e) {
        logDebug("focus: no thread to open it on (%s); opening it here", e.what());
        // Without a thread the opener runs inline, so the constructor may wait on the desktop.
        // done is then already true and the wait below returns at once.
        run();
    }
    std::unique_lock lock(state_->mutex);
    // The predicate covers spurious wake-ups and a thread that finished before the wait began.
    if (state_->changed.wait_for(lock, kQuickOpen, [this] { return state_->done; })) {
        lock.unlock();
        settle();
    } else {
        logDebug("focus: the desktop has not answered yet; following it once it does");
    }
}

FocusOpening::~FocusOpening() {
    if (settled_)
        return;
    // late is declared before the lock, so the abandoned source is destroyed only after the mutex
    // is released.
    std::unique_ptr<FocusSource> late;
    std::lock_guard lock(state_->mutex);
    state_->abandoned = true;
    late = std::move(state_->source);
}

bool FocusOpening::settle() {
    if (settled_)
        return false;
    std::uint64_t count = 0;
    // Drains the eventfd so fd() stops being readable. EAGAIN only means the thread has not
    // written yet.
    if (state_->ready.valid() && ::read(state_->ready.get(), &count, sizeof count) < 0 &&
        errno != EAGAIN)
        logDebug("focus: opening wake-up not read: %s", std::strerror(errno));
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->done)
            return false;
        source_ = std::move(state_->source);
    }
    settled_ = true;
    if (!source_)
        logDebug("focus: the desktop's focus cannot be followed; running programs only");
    if (told_)
        told_(source_.get());
    return true;
}

int FocusOpening::fd() const {
    if (source_)
        return source_->fd();
    return settled_ ? -1 : state_->ready.get();
}

bool FocusOpening::takeChange() {
    if (!settled_)
        return settle();
    return source_ && source_->takeChange();
}

std::optional<FocusedWindow> FocusOpening::focused() {
    return source_ ? source_->focused() : std::nullopt;
}

} // namespace zantor
