/*
 * Keeps a private Wayland connection that listens only for the keyboard's keymap. open() sets up
 * the registry. global() binds the first wl_seat, and capabilities() takes that seat's keyboard
 * once it has one. keymap() maps the XKB text and compiles it into a KeyboardLayout at group 0,
 * and modifiers() recompiles the stored text when the active group changes. Connection holds all
 * of this state and is the listener data for every callback. Nothing is dispatched until
 * takeEvents() or current() runs, and the destructor releases the objects in the reverse order of
 * their creation.
 */
#include "platform/desktop/wayland/wayland_keymap.h"

#include "platform/desktop/wayland/wayland_events.h"
#include "platform/log.h"
#include "platform/unique_fd.h"

#include <sys/mman.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace zantor {

// The seat is bound at the lower of this and the version the compositor offers, and that bound
// version decides which destructor requests exist below.
constexpr std::uint32_t kSeatVersion = 5; // wl_keyboard.release is the newest request we use

struct WaylandKeymap::Connection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    std::uint32_t seatVersion = 0;
    wl_keyboard* keyboard = nullptr;
    std::optional<KeyboardLayout> layout;
    std::string text; // the last keymap, for a change of group
    // The active layout group from the last modifiers event; it is reset to 0 by each new keymap.
    std::uint32_t group = 0;

    ~Connection() {
        if (keyboard)
            seatVersion >= 3 ? wl_keyboard_release(keyboard) : wl_keyboard_destroy(keyboard);
        if (seat)
            seatVersion >= 5 ? wl_seat_release(seat) : wl_seat_destroy(seat);
        if (registry)
            wl_registry_destroy(registry);
        // The display is disconnected last, after every proxy made on it is gone.
        if (display)
            wl_display_disconnect(display);
    }

    void compile() {
        // Compiled with the stored group, so a change of group reuses the kept text without
        // needing a new keymap.
        layout = KeyboardLayout::fromKeymapText(text, group);
        if (!layout)
            logDebug("Wayland keymap: the compositor's keymap did not compile");
    }

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        auto* self = static_cast<Connection*>(data);
        // The first seat: the one the toolkit's windows take their keys from.
        if (self->seat || !interface || std::strcmp(interface, wl_seat_interface.name) != 0)
            return;
        // A compositor offering seat version 9 gets bound at 5; one offering 4 is bound at 4, so
        // its seat is later destroyed rather than released.
        self->seatVersion = std::min(version, kSeatVersion);
        self->seat = static_cast<wl_seat*>(
            wl_registry_bind(registry, name, &wl_seat_interface, self->seatVersion));
        // The listener is static because libwayland keeps only the pointer, so it must outlive the
        // seat.
        static const wl_seat_listener listener{.capabilities = &capabilities, .name = &seatName};
        wl_seat_add_listener(self->seat, &listener, self);
    }
    static void globalRemove(void*, wl_registry*, std::uint32_t) {}

    // A compositor without input devices offers a keyboard only once one appears (a virtual
    // keyboard's).
    static void capabilities(void* data, wl_seat* seat, std::uint32_t caps) {
        auto* self = static_cast<Connection*>(data);
        const bool keyboard = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
        // Only the first keyboard capability creates a keyboard; an event that drops the
        // capability later leaves the existing keyboard in place.
        if (keyboard && !self->keyboard) {
            self->keyboard = wl_seat_get_keyboard(seat);
            static const wl_keyboard_listener listener{.keymap = &keymap,
                                                       .enter = &enter,
                                                       .leave = &leave,
                                                       .key = &key,
                                                       .modifiers = &modifiers,
                                                       .repeat_info = &repeatInfo};
            wl_keyboard_add_listener(self->keyboard, &listener, self);
        }
    }
    static void seatName(void*, wl_seat*, const char*) {}

    static void keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                       std::uint32_t size) {
        auto* self = static_cast<Connection*>(data);
        // Taking ownership at once means the fd is closed on every return below.
        const UniqueFd owned(fd);
        // Cleared first, so a keymap in another format or one that cannot be mapped leaves no
        // layout rather than the previous one.
        self->text.clear();
        self->layout.reset();
        if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0)
            return;
        // Private: from version 7 of the seat the compositor may hand a read-only shared map.
        void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, owned.get(), 0);
        if (map == MAP_FAILED) {
            logDebug("Wayland keymap: cannot map the compositor's keymap");
            return;
        }
        const auto* chars = static_cast<const char*>(map);
        // strnlen stops at the keymap text's terminating NUL and never reads past `size` when
        // there is none.
        self->text.assign(chars, strnlen(chars, size));
        // The text has been copied, so the mapping can be released at once.
        munmap(map, size);
        self->group = 0;
        self->compile();
    }
    static void enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
    static void leave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
    static void key(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                    std::uint32_t) {}
    static void modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                          std::uint32_t, std::uint32_t group) {
        auto* self = static_cast<Connection*>(data);
        // Without any keymap text there is nothing to recompile, so the group is left as it was; a
        // later keymap resets it to 0 anyway.
        if (group != self->group && !self->text.empty()) {
            self->group = group;
            self->compile();
        }
    }
    static void repeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
};

std::unique_ptr<WaylandKeymap> WaylandKeymap::open() {
    // A socket handed over by the launcher is the toolkit's, and used up by a connect.
    if (std::getenv("WAYLAND_SOCKET") || !std::getenv("WAYLAND_DISPLAY"))
        return nullptr;
    auto connection = std::make_unique<Connection>();
    // Null connects to the display named by WAYLAND_DISPLAY, which was checked just above.
    connection->display = wl_display_connect(nullptr);
    if (!connection->display) {
        logDebug("Wayland keymap: no display to connect to");
        return nullptr;
    }
    connection->registry = wl_display_get_registry(connection->display);
    static const wl_registry_listener listener{.global = &Connection::global,
                                               .global_remove = &Connection::globalRemove};
    wl_registry_add_listener(connection->registry, &listener, connection.get());
    // Flushed so that the registry request reaches the compositor now; the globals themselves are
    // dispatched by a later takeEvents().
    wl_display_flush(connection->display);
    // The constructor is private, so the object is created with new rather than make_unique.
    return std::unique_ptr<WaylandKeymap>(new WaylandKeymap(std::move(connection)));
}

WaylandKeymap::WaylandKeymap(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

WaylandKeymap::~WaylandKeymap() = default;

int WaylandKeymap::fd() const {
    return wl_display_get_fd(connection_->display);
}

bool WaylandKeymap::takeEvents() {
    // A request the last events made (the keyboard of a new seat capability) leaves too.
    return takeWaylandEvents(connection_->display);
}

const std::optional<KeyboardLayout>& WaylandKeymap::current() {
    // When the connection is lost, the last layout that was kept is still returned.
    if (!takeEvents())
        logDebug("Wayland keymap: the connection to the compositor is lost");
    return connection_->layout;
}

} // namespace zantor
