// Any message a notification server could send back, as it arrives on the wire: the reply
// parser takes an id only from a method return holding exactly one uint32; a click or an
// activation token is read only from the server's signal of that name, beginning (u, s).
#include "platform/desktop/notify/notify_reply.h"

#include <dbus/dbus.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* message =
        dbus_message_demarshal(reinterpret_cast<const char*>(data), int(size), &error);
    dbus_error_free(&error);
    if (!message)
        return 0;
    const auto id = zantor::notificationIdOf(message);
    const char* signature = dbus_message_get_signature(message);
    const bool reply = dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
                       signature && std::strcmp(signature, "u") == 0;
    if (id.has_value() != reply)
        std::abort();
    if (const auto signal = zantor::noticeSignalOf(message)) {
        const char* member = dbus_message_get_member(message);
        const bool named =
            member && (std::strcmp(member, signal->kind == zantor::NoticeSignal::Kind::ActionInvoked
                                               ? "ActionInvoked"
                                               : "ActivationToken") == 0);
        if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_SIGNAL || !named || !signature ||
            std::strncmp(signature, "us", 2) != 0)
            std::abort();
    }
    dbus_message_unref(message);
    return 0;
}
