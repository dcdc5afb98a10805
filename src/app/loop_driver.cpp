/*
 * Keeps a session client's work on the Qt event loop. The constructor arms a single-shot coarse
 * timer, and each timer expiry or readable-fd notification calls process(), which hands the client
 * the current time and then calls rearm(). rearm() rebuilds the notifiers only when the client's
 * fd list changed, and restarts or stops the timer for the client's next timeout. stop() sets a
 * flag that process() and rearm() check first, so nothing is processed after it.
 */
#include "app/loop_driver.h"

#include <algorithm>

namespace zantor::app {

LoopDriver::LoopDriver(session::LoopClient& client, QObject* parent)
    : QObject(parent), client_(client) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &LoopDriver::process);
    rearm();
}

void LoopDriver::stop() {
    stopped_ = true;
    timer_.stop();
    for (QSocketNotifier* notifier : notifiers_)
        notifier->setEnabled(false);
}

void LoopDriver::process() {
    if (stopped_)
        return;
    client_.process(session::LoopClient::Clock::now());
    rearm();
}

void LoopDriver::rearm() {
    if (stopped_)
        return;
    std::vector<int> fds = client_.fds();
    // With both ranges given, std::equal also compares lengths, so a changed count or any fd that
    // differs at the same position counts as a change. For example, fds {5, 7} against notifiers
    // on {5} is not the same.
    const bool same = std::equal(fds.begin(), fds.end(), notifiers_.begin(), notifiers_.end(),
                                 [](int fd, const auto& n) { return n->socket() == fd; });
    if (!same) {
        // Later: the notifier whose signal runs process() may be among them.
        for (QSocketNotifier* notifier : notifiers_) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
        notifiers_.clear();
        for (const int fd : fds) {
            auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, &LoopDriver::process);
            notifiers_.push_back(notifier);
        }
    }
    // ceil rounds the wait up, so 1.2 ms becomes 2 ms rather than 1, and the rounding does not
    // shorten the wait. When the client has no timeout, the timer is stopped and only the
    // notifiers can wake it.
    if (const auto wait = client_.timeout(session::LoopClient::Clock::now()))
        timer_.start(std::chrono::ceil<std::chrono::milliseconds>(*wait));
    else
        timer_.stop();
}

} // namespace zantor::app
