#include "platform/desktop/bus/session_bus_probe.h"

#include "platform/desktop/bus/session_bus.h"
#include "platform/log.h"

namespace zantor {

bool sessionBusAnswers() {
    static const bool answers = [] {
        std::string why;
        if (openSessionBus(why))
            return true;
        logDebug("%s", why.c_str());
        return false;
    }();
    return answers;
}

} // namespace zantor
