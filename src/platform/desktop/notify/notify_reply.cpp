/*
 * Reads the two kinds of message a notification server sends back: the uint32 id in its reply to
 * Notify, and the (id, text) pair of its ActionInvoked and ActivationToken signals. Both return
 * nullopt for a message of any other type or shape rather than failing.
 */
#include "platform/desktop/notify/notify_reply.h"

#include <dbus/dbus.h>

#include <cstring>

namespace zantor {

std::optional<std::uint32_t> notificationIdOf(DBusMessage* reply) {
    if (!reply || dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN)
        return std::nullopt;
    const char* signature = dbus_message_get_signature(reply);
    // The signature must be exactly "u", so a reply that carries extra arguments after the id is
    // refused too.
    if (!signature || std::strcmp(signature, DBUS_TYPE_UINT32_AS_STRING) != 0)
        return std::nullopt;
    DBusMessageIter args;
    if (!dbus_message_iter_init(reply, &args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_UINT32)
        return std::nullopt;
    dbus_uint32_t id = 0;
    dbus_message_iter_get_basic(&args, &id);
    return id;
}

std::optional<NoticeSignal> noticeSignalOf(DBusMessage* message) {
    constexpr const char* kInterface = "org.freedesktop.Notifications";
    NoticeSignal signal;
    // `kind` keeps its default, ActionInvoked, unless the message is an ActivationToken signal.
    if (dbus_message_is_signal(message, kInterface, "ActivationToken"))
        signal.kind = NoticeSignal::Kind::ActivationToken;
    else if (!dbus_message_is_signal(message, kInterface, "ActionInvoked"))
        return std::nullopt;
    dbus_uint32_t id = 0;
    const char* text = nullptr;
    DBusError error;
    dbus_error_init(&error);
    const bool read = dbus_message_get_args(message, &error, DBUS_TYPE_UINT32, &id,
                                            DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
    dbus_error_free(&error);
    // A wrong argument type or a missing argument makes get_args fail; the error is freed first,
    // so nothing leaks on this path.
    if (!read)
        return std::nullopt;
    signal.id = id;
    // `text` points into the message, so it is copied into the std::string here.
    signal.text = text;
    return signal;
}

} // namespace zantor
