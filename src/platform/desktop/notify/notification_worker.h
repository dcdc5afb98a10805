#pragma once

#include "platform/desktop/notify/desktop_notifier.h"

#include <chrono>
#include <memory>

namespace zantor {

// Shows notifications on a thread of its own, so that no caller (the executor of host-side
// buttons, the window) ever waits on the session bus: a bus that never answers holds only this
// thread. At most one notice waits while another is shown; a newer one takes its place, as the
// desktop would replace it anyway.
class NotificationWorker final : public DesktopNotifier {
public:
    // How long the destructor waits for a notice under way before leaving the thread to end
    // on its own.
    static constexpr std::chrono::milliseconds kStopWait{1000};

    explicit NotificationWorker(std::unique_ptr<DesktopNotifier> shower);
    ~NotificationWorker() override;
    NotificationWorker(const NotificationWorker&) = delete;
    NotificationWorker& operator=(const NotificationWorker&) = delete;

    // Never blocks on the bus.
    void show(const Notification& notification) override;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace zantor
