#pragma once

#include <cstdint>
#include <optional>

struct DBusMessage; // libdbus

namespace zantor {

// The id of the notification shown, from a notification server's reply to Notify: a method
// return holding one uint32. nullopt for an error reply or a reply of any other shape, which a
// server that is broken or not what it claims may send.
std::optional<std::uint32_t> notificationIdOf(DBusMessage* reply);

} // namespace zantor
