// What a desktop tells the focus follower, chosen by the first byte:
//   0  bytes from sway's IPC socket, in pieces: messages cut as they arrive, replies taken past
//      events, each window event read; no payload over the limit, never more taken than came;
//   1  a sway container: a window has a name, its pid is never negative;
//   2  gsettings' two answers for the GNOME extension (split at the first NUL, the last byte
//      says whether it is installed): it is on exactly when there is no advice;
//   3  a call to the focus service, as it arrives on the wire: a report is read only from
//      (s, s, i), and names a window or none.
#include "platform/desktop/bus/focus_bus_service.h"
#include "platform/desktop/focus/gnome_focus.h"
#include "platform/desktop/focus/sway_focus.h"
#include "platform/desktop/sway_ipc.h"

#include <dbus/dbus.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace zantor;

void checkWindow(const std::optional<FocusedWindow>& window) {
    if (window && ((window->instance.empty() && window->windowClass.empty()) || window->pid < 0))
        std::abort();
}

void swayStream(std::string_view bytes) {
    SwayIpcFrames frames;
    std::size_t appended = 0, taken = 0;
    while (!bytes.empty()) {
        // Each piece's size is its first byte; the type of the reply asked for, its second.
        const std::size_t piece = std::min<std::size_t>(bytes.size(), 1 + std::uint8_t(bytes[0]));
        const std::uint32_t replyType = bytes.size() > 1 ? std::uint8_t(bytes[1]) : 0;
        frames.append(bytes.data(), piece);
        appended += piece;
        bytes.remove_prefix(piece);
        if (auto reply = frames.takeReply(replyType))
            taken += reply->size();
        while (auto message = frames.takeNext()) {
            if (message->payload.size() > SwayIpcFrames::kMaxPayload)
                std::abort();
            taken += message->payload.size();
            if (message->type == SwayIpc::kWindowEvent)
                if (const auto event = swayWindowEventOf(message->payload))
                    checkWindow(event->window);
        }
        if (taken + frames.buffered() > appended)
            std::abort();
    }
}

void focusCall(std::string_view bytes) {
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* call = dbus_message_demarshal(bytes.data(), int(bytes.size()), &error);
    dbus_error_free(&error);
    if (!call)
        return;
    (void)FocusBusService::isReportCall(call);
    const FocusBusService::Report report = FocusBusService::reportOf(call);
    const char* signature = dbus_message_get_signature(call);
    if (report.valid && (!signature || std::strncmp(signature, "ssi", 3) != 0))
        std::abort();
    if (!report.valid && report.window)
        std::abort();
    checkWindow(report.window);
    dbus_message_unref(call);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        swayStream(input);
        break;
    case 1:
        checkWindow(swayWindowOf(input));
        break;
    case 2: {
        const std::size_t nul = input.find('\0');
        const std::string enabled(input.substr(0, nul));
        const std::string disabled(nul == std::string_view::npos ? std::string_view()
                                                                 : input.substr(nul + 1));
        const bool installed = !input.empty() && (input.back() & 1);
        const GnomeExtensionState state = gnomeExtensionState(enabled, disabled, installed);
        if (state.enabled != state.advice.empty() || (state.enabled && !installed))
            std::abort();
        break;
    }
    default:
        focusCall(input);
        break;
    }
    return 0;
}
