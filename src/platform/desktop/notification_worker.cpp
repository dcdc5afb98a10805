#include "platform/desktop/notification_worker.h"

#include "platform/log.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace zantor {

// Shared with the thread, which may outlive the worker when the bus never answers.
struct NotificationWorker::State {
    std::unique_ptr<DesktopNotifier> shower;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Notification> pending;
    bool stopping = false;
    bool finished = false;
};

NotificationWorker::NotificationWorker(std::unique_ptr<DesktopNotifier> shower)
    : state_(std::make_shared<State>()) {
    state_->shower = std::move(shower);
    std::thread([state = state_] {
        std::unique_lock lock(state->mutex);
        while (true) {
            state->changed.wait(lock, [&] { return state->pending || state->stopping; });
            if (!state->pending)
                break;
            const Notification notice = std::move(*state->pending);
            state->pending.reset();
            lock.unlock();
            state->shower->show(notice);
            lock.lock();
        }
        state->finished = true;
        state->changed.notify_all();
    }).detach(); // joined through `finished`, or left to a bus that never answers
}

NotificationWorker::~NotificationWorker() {
    std::unique_lock lock(state_->mutex);
    state_->stopping = true; // the notice still waiting is shown first
    state_->changed.notify_all();
    if (!state_->changed.wait_for(lock, kStopWait, [&] { return state_->finished; }))
        logDebug("notifications: the session bus does not answer; not waiting for it");
}

void NotificationWorker::show(const Notification& notification) {
    std::lock_guard lock(state_->mutex);
    state_->pending = notification;
    state_->changed.notify_all();
}

} // namespace zantor
