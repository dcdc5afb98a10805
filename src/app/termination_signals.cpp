#include "app/termination_signals.h"

namespace zantor::app {

TerminationSignals::TerminationSignals() {
    if (pipe_.fd() < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(pipe_.fd(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        if (pipe_.takeRequest())
            emit terminationRequested();
    });
}

// The notifier goes before the pipe whose fd it watches.
TerminationSignals::~TerminationSignals() {
    notifier_.reset();
}

} // namespace zantor::app
