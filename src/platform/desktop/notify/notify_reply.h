#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct DBusMessage; // libdbus

namespace zantor {

// The id of the notification shown, from a notification server's reply to Notify: a method
// return holding one uint32. nullopt for an error reply or a reply of any other shape, which a
// server that is broken or not what it claims may send.
std::optional<std::uint32_t> notificationIdOf(DBusMessage* reply);

// A notification server's signal about a notice: an action the user invoked (its key: a click
// on the notice is "default"), or the activation token that comes just before it. nullopt for
// any other message, or one of either kind whose arguments do not begin (u id, s text).
struct NoticeSignal {
    enum class Kind { ActionInvoked, ActivationToken };
    Kind kind = Kind::ActionInvoked;
    std::uint32_t id = 0;
    std::string text;
};
std::optional<NoticeSignal> noticeSignalOf(DBusMessage* message);

} // namespace zantor
