#pragma once

#include "session/loop_client.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <vector>

namespace zantor::app {

// Drives a part of the session on the window's event loop: a socket notifier for each of its
// fds, one single-shot timer for its timeout, nothing at all while it waits for neither.
class LoopDriver final : public QObject {
    Q_OBJECT
public:
    explicit LoopDriver(session::LoopClient& client, QObject* parent = nullptr);

    // Notifiers for the client's current fds, and the timer for its next timeout; after each
    // process(), and by the owner when it changed them otherwise.
    void rearm();
    // Nothing more is processed (the program is ending).
    void stop();

private:
    void process();

    session::LoopClient& client_;
    std::vector<QSocketNotifier*> notifiers_; // children of this
    QTimer timer_;
    bool stopped_ = false;
};

} // namespace zantor::app
