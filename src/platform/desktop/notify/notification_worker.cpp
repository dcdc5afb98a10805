#include "platform/desktop/notify/notification_worker.h"

#include "platform/log.h"

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace zantor {

// Shared with the thread, which may outlive the worker when the bus never answers.
struct NotificationWorker::State {
    std::unique_ptr<DesktopNotifier> shower;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Notification> pending;
    bool stopping = false;
    bool finished = false;
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); // a notice waits, or the end

    ~State() {
        if (wake >= 0)
            ::close(wake);
    }
    void wakeUp() const {
        const std::uint64_t one = 1;
        if (wake >= 0 && ::write(wake, &one, sizeof one) < 0 && errno != EAGAIN)
            logDebug("notifications: cannot wake the worker");
    }
    // Sleeps until a notice waits, the end comes, or the shower has news; takes the news in.
    void waitForWork(std::unique_lock<std::mutex>& lock) {
        if (wake < 0) { // no eventfd: notices still go, clicks are not heard
            changed.wait(lock, [&] { return pending || stopping; });
            return;
        }
        const int news = shower->eventFd();
        lock.unlock();
        std::array<pollfd, 2> fds{{{wake, POLLIN, 0}, {news, POLLIN, 0}}};
        if (::poll(fds.data(), news >= 0 ? 2 : 1, -1) > 0) {
            std::uint64_t count = 0;
            if (fds[0].revents & POLLIN)
                (void)!::read(wake, &count, sizeof count);
            if (fds[1].revents)
                shower->takeEvents();
        }
        lock.lock();
    }
};

NotificationWorker::NotificationWorker(std::unique_ptr<DesktopNotifier> shower)
    : state_(std::make_shared<State>()) {
    state_->shower = std::move(shower);
    std::thread([state = state_] {
        std::unique_lock lock(state->mutex);
        while (true) {
            if (!state->pending) {
                if (state->stopping)
                    break;
                state->waitForWork(lock);
                continue;
            }
            const Notification notice = std::move(*state->pending);
            state->pending.reset();
            lock.unlock();
            state->shower->show(notice);
            lock.lock();
            if (!state->stopping) { // a click after the end has no one to tell
                lock.unlock();
                state->shower->takeEvents(); // what came in while show() waited for its reply
                lock.lock();
            }
        }
        state->finished = true;
        state->changed.notify_all();
    }).detach(); // joined through `finished`, or left to a bus that never answers
}

NotificationWorker::~NotificationWorker() {
    std::unique_lock lock(state_->mutex);
    state_->stopping = true; // the notice still waiting is shown first
    state_->changed.notify_all();
    state_->wakeUp();
    if (!state_->changed.wait_for(lock, kStopWait, [&] { return state_->finished; }))
        logDebug("notifications: the session bus does not answer; not waiting for it");
}

void NotificationWorker::show(const Notification& notification) {
    std::lock_guard lock(state_->mutex);
    state_->pending = notification;
    state_->changed.notify_all();
    state_->wakeUp();
}

} // namespace zantor
