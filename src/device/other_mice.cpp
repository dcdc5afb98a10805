/*
 * Opens the command collection of every listed mouse other than the link's own, then sends each
 * report of a push to all of them and counts failures per mouse. A mouse whose command collection
 * does not open stays in the list with a null handle. Every report then counts as failed for it,
 * and failures() reports it with the open error.
 */
#include "device/other_mice.h"

#include "device/mouse_list.h"

#include <algorithm>

namespace zantor::device {

OtherMice::OtherMice(hid::HidBackend& backend, const DeviceLink& link) {
    const std::string own = link.connected() ? link.mouse().device : std::string();
    for (const MouseEntry& mouse : listMice(backend.enumerate())) {
        if (mouse.device == own)
            continue;
        const auto commands =
            std::find_if(mouse.interfaces.begin(), mouse.interfaces.end(),
                         [](const auto& i) { return isVendorCollection(i.caps, kWriteUsagePage); });
        if (commands == mouse.interfaces.end())
            continue; // its nodes are still arriving: it gets the next push
        Mouse other{mouseLabel(mouse), nullptr, commands->caps.featureReportByteLength, 0, {}};
        if (auto handle = backend.open(commands->path, hid::OpenMode::Write))
            other.handle = std::move(*handle);
        else
            other.lastFailure = handle.error().message;
        mice_.push_back(std::move(other));
    }
}

bool OtherMice::SendCommand(std::span<const std::uint8_t> report) {
    bool all = true;
    for (Mouse& mouse : mice_) {
        // An unopened mouse gets Ok here, so its open error in lastFailure is kept, yet the check
        // below still counts the report as failed.
        Status sent = mouse.handle
                          ? mouse.handle->sendFeatureReport(commandBytes(report, mouse.length))
                          : Status(Ok{});
        if (mouse.handle && sent)
            continue;
        all = false;
        ++mouse.failedSends;
        if (!sent)
            mouse.lastFailure = sent.error().message;
    }
    return all;
}

std::vector<OtherMouseFailure> OtherMice::failures() const {
    std::vector<OtherMouseFailure> failures;
    for (const Mouse& mouse : mice_)
        if (mouse.failedSends > 0)
            failures.push_back({mouse.label, mouse.failedSends, mouse.lastFailure});
    return failures;
}

} // namespace zantor::device
