// What a desktop tells the focus follower, chosen by the first byte:
//   0  bytes from sway's IPC socket, in pieces: messages cut as they arrive, replies taken past
//      events, each window event read; no payload over the limit, never more taken than came;
//   1  a sway container: a window has a name, its pid is never negative;
//   2  gsettings' two answers for the GNOME extension (split at the first NUL, the last byte
//      says whether it is installed): it is on exactly when there is no advice;
//   3  a call to the focus service, as it arrives on the wire: a report is read only from
//      (s, s, i), and names a window or none;
//   4  wlr toplevel events (created, app_id, state, done, closed) in any order, for handles
//      announced or not: the focus is an activated toplevel's app_id, and closing every handle
//      leaves none.
#include "platform/desktop/focus/focus_bus_service.h"
#include "platform/desktop/focus/gnome_focus.h"
#include "platform/desktop/focus/sway_focus.h"
#include "platform/desktop/focus/wlr_toplevel_list.h"
#include "platform/desktop/sway_ipc.h"

#include <dbus/dbus.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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

void wlrEvents(std::string_view bytes) {
    WlrToplevelList list;
    constexpr WlrToplevelList::Id kHandles = 6;
    while (bytes.size() >= 2) {
        const std::uint8_t op = std::uint8_t(bytes[0]);
        const WlrToplevelList::Id id = 1 + std::uint8_t(bytes[1]) % kHandles;
        bytes.remove_prefix(2);
        // app_id and state take their length from the next byte.
        const std::size_t length =
            bytes.empty() ? 0 : std::min<std::size_t>(bytes.size() - 1, std::uint8_t(bytes[0]));
        const std::string_view argument = bytes.empty() ? bytes : bytes.substr(1, length);
        switch (op % 5) {
        case 0:
            list.created(id);
            break;
        case 1:
            list.appId(id, argument);
            bytes.remove_prefix(bytes.empty() ? 0 : 1 + length);
            break;
        case 2: {
            std::vector<std::uint32_t> states;
            for (const char c : argument)
                states.push_back(std::uint8_t(c) % 4); // maximized, minimized, activated, …
            list.state(id, states);
            bytes.remove_prefix(bytes.empty() ? 0 : 1 + length);
            break;
        }
        case 3:
            list.done(id);
            break;
        default:
            list.closed(id);
            break;
        }
        const auto focused = list.focused();
        if (focused && (focused->windowClass.empty() || !focused->instance.empty() ||
                        focused->pid != 0 || list.size() == 0))
            std::abort();
    }
    for (WlrToplevelList::Id id = 1; id <= kHandles; ++id)
        list.closed(id);
    if (list.size() != 0 || list.focused())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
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
        const std::uint8_t said = input.empty() ? 0 : std::uint8_t(input.front());
        const ShellExtensionInfo shell{.answered = (said & 1) != 0,
                                       .why = "x",
                                       .known = (said & 2) != 0,
                                       .state = said >> 2,
                                       .error = {}};
        const GnomeExtensionState state = gnomeExtensionState(shell, enabled, disabled, installed);
        const bool running = shell.answered && shell.known && shell.state == 1;
        if (state.enabled != state.advice.empty() || state.enabled != running)
            std::abort();
        break;
    }
    case 3:
        focusCall(input);
        break;
    default:
        wlrEvents(input);
        break;
    }
    return 0;
}
