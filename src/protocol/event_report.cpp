/*
 * Classifies one input report by its code byte. Codes up to 0xF0 ask to stop, 0xF1 to 0xF6 name
 * device buttons 1 to 6, and higher codes name none. A report that is too short or has another id
 * yields the default Ignored event.
 */
#include "protocol/event_report.h"

#include "protocol/command_set.h"

namespace zantor::protocol {

DecodedEvent DecodeEvent(std::span<const std::uint8_t> report) {
    if (report.size() < 3 || report[0] != REPORT_ID_EVENT)
        return {};
    DecodedEvent event{EventKind::Ignored, 0, report[1], report[2]};
    if (event.code <= kEventButtonBase) {
        event.kind = EventKind::StopRequest;
    } else if (event.code <= kEventButtonBase + 6) {
        event.deviceButton = event.code - kEventButtonBase;
        // Any state other than 0x80 counts as a press, and the state byte is kept as it came.
        event.kind = event.state == kEventStateReleased ? EventKind::ButtonReleased
                                                        : EventKind::ButtonPressed;
    } else {
        event.kind = EventKind::NoButton;
    }
    return event;
}

} // namespace zantor::protocol
