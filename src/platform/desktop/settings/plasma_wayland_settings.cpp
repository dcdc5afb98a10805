/*
 * Reads and sets the pointer acceleration of the mice that KWin on Wayland lists over the session
 * D-Bus. sysNames asks KWin's input-device manager for device sysnames, mouseOf runs GetAll on
 * each device and keeps only mice with settable acceleration, and kwinMice collects them in KWin's
 * order. pointerSpeed reads the first mouse. setPointerSpeed saves the speed to the per-user file,
 * then writes each mouse's kcminputrc group through kwriteconfig and sets its live value through
 * D-Bus. choosePlasmaSettings picks this class on Wayland, KdeSettings on X11, or nothing without
 * kwriteconfig.
 */
#include "platform/desktop/settings/plasma_wayland_settings.h"

#include "platform/desktop/bus/session_bus.h"
#include "platform/log.h"

#include <cerrno>
#include <cstring>

namespace zantor {
namespace {

constexpr const char* kKwin = "org.kde.KWin";
constexpr const char* kManagerPath = "/org/kde/KWin/InputDevice";
constexpr const char* kManager = "org.kde.KWin.InputDeviceManager";
constexpr const char* kDevice = "org.kde.KWin.InputDevice";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kAccelerationKey = "PointerAcceleration";
constexpr int kTimeoutMs = 1000;

// Builds a Properties call on KWin: Get takes the interface and the property, while GetAll takes
// the interface alone, so the property is appended only when given. A null result, from a failed
// allocation or no reply within 1000 ms, is logged at debug and read by callers as "nothing
// found".
BusMessage propertiesCall(DBusConnection* c, const std::string& path, const char* method,
                          const char* interface, const char* property = nullptr) {
    BusMessage call(dbus_message_new_method_call(kKwin, path.c_str(), kProperties, method));
    if (!call)
        return nullptr;
    dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID);
    if (property)
        dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
    std::string why;
    BusMessage reply = callAndWait(c, call.get(), kTimeoutMs, why);
    if (!reply)
        logDebug("KWin input devices: %s %s: %s", path.c_str(), method, why.c_str());
    return reply;
}

// Reads a variant holding a basic value of the type asked for; false when it holds another.
template <class T> bool readVariant(DBusMessageIter& variant, int type, T& value) {
    // dbus_message_iter_get_basic stores whatever basic type is inside, so the type check keeps,
    // for example, a string pointer from being written into a uint32.
    DBusMessageIter inner;
    dbus_message_iter_recurse(&variant, &inner);
    if (dbus_message_iter_get_arg_type(&inner) != type)
        return false;
    dbus_message_iter_get_basic(&inner, &value);
    return true;
}

// The device sysnames of InputDeviceManager.devicesSysNames.
std::vector<std::string> sysNames(DBusConnection* c) {
    std::vector<std::string> names;
    // The reply must be a variant holding an array. Any other shape yields an empty list, which
    // callers treat as no mice.
    const BusMessage reply = propertiesCall(c, kManagerPath, "Get", kManager, "devicesSysNames");
    DBusMessageIter args, variant, list;
    if (!reply || !dbus_message_iter_init(reply.get(), &args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT)
        return names;
    dbus_message_iter_recurse(&args, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY)
        return names;
    // The loop ends at the array's end or at its first element that is not a string.
    for (dbus_message_iter_recurse(&variant, &list);
         dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRING; dbus_message_iter_next(&list)) {
        const char* name = nullptr;
        dbus_message_iter_get_basic(&list, &name);
        // The string belongs to the reply, which is freed on return, so it is copied.
        names.emplace_back(name);
    }
    return names;
}

// The device, when it is a mouse whose acceleration can be set.
std::optional<KwinMouse> mouseOf(DBusConnection* c, const std::string& sysName) {
    // The device's object path is the manager's path plus its sysname, e.g.
    // /org/kde/KWin/InputDevice/event5.
    const BusMessage reply =
        propertiesCall(c, std::string(kManagerPath) + "/" + sysName, "GetAll", kDevice);
    DBusMessageIter args, dict;
    if (!reply || !dbus_message_iter_init(reply.get(), &args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY)
        return std::nullopt;
    // The three flags start FALSE, so a device that omits pointer or supportsPointerAcceleration
    // is rejected. A missing name, vendor, product or acceleration keeps its default.
    KwinMouse mouse{sysName, {}, 0, 0, 0};
    dbus_bool_t pointer = FALSE, touchpad = FALSE, settable = FALSE;
    for (dbus_message_iter_recurse(&args, &dict);
         dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&dict)) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&dict, &entry);
        const char* key = nullptr;
        // Each dict entry is a key string followed by a variant. Unknown keys are skipped. A
        // variant of the wrong type leaves its field unchanged, because readVariant returns false
        // without writing.
        dbus_message_iter_get_basic(&entry, &key);
        dbus_message_iter_next(&entry);
        const std::string_view k(key);
        const char* text = nullptr;
        if (k == "name" && readVariant(entry, DBUS_TYPE_STRING, text))
            mouse.name = text;
        else if (k == "vendor")
            readVariant(entry, DBUS_TYPE_UINT32, mouse.vendor);
        else if (k == "product")
            readVariant(entry, DBUS_TYPE_UINT32, mouse.product);
        else if (k == "pointer")
            readVariant(entry, DBUS_TYPE_BOOLEAN, pointer);
        else if (k == "touchpad")
            readVariant(entry, DBUS_TYPE_BOOLEAN, touchpad);
        else if (k == "supportsPointerAcceleration")
            readVariant(entry, DBUS_TYPE_BOOLEAN, settable);
        else if (k == "pointerAcceleration")
            readVariant(entry, DBUS_TYPE_DOUBLE, mouse.acceleration);
    }
    // Only pointers that support acceleration and are not touchpads are kept.
    if (!pointer || touchpad || !settable)
        return std::nullopt;
    return mouse;
}

// The value must travel inside a variant of signature "d", which dbus_message_append_args cannot
// build, so the iterator API is used. Only whether a reply came back is checked, not its content.
Status setAcceleration(DBusConnection* c, const KwinMouse& mouse, double acceleration) {
    const std::string path = std::string(kManagerPath) + "/" + mouse.sysName;
    BusMessage call(dbus_message_new_method_call(kKwin, path.c_str(), kProperties, "Set"));
    if (!call)
        return Error{ENOMEM, "KWin input devices: no memory"};
    DBusMessageIter args, variant;
    const char* interface = kDevice;
    const char* property = "pointerAcceleration";
    dbus_message_iter_init_append(call.get(), &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &interface);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &property);
    dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, "d", &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_DOUBLE, &acceleration);
    dbus_message_iter_close_container(&args, &variant);
    std::string why;
    if (!callAndWait(c, call.get(), kTimeoutMs, why))
        return Error{EIO, "KWin did not take the speed of " + mouse.name + ": " + why};
    return Ok{};
}

// Mice keep the order in which KWin listed their sysnames, and pointerSpeed relies on that order
// for "first".
std::vector<KwinMouse> kwinMice(DBusConnection* c) {
    std::vector<KwinMouse> found;
    for (const std::string& name : sysNames(c))
        if (auto mouse = mouseOf(c, name))
            found.push_back(std::move(*mouse));
    return found;
}

} // namespace

// The groups nest Libinput, then vendor and product in decimal, then the name. Vendor 1133 and
// product 49271 give {"Libinput", "1133", "49271", name}.
std::vector<std::string> kcminputGroupsOf(const KwinMouse& mouse) {
    return {"Libinput", std::to_string(mouse.vendor), std::to_string(mouse.product), mouse.name};
}

// The first mouse's acceleration is mapped to 1…20. With no bus or no mouse, the value comes from
// the per-user file, not from kcminputrc.
Result<int> PlasmaWaylandSettings::pointerSpeed() {
    std::string why;
    if (const BusConnection bus = openSessionBus(why))
        if (const auto found = kwinMice(bus.get()); !found.empty())
            return speedOfGnome(found.front().acceleration);
    return FileSettings::pointerSpeed();
}

Status PlasmaWaylandSettings::setPointerSpeed(int speed) {
    // The per-user file is written first and in every case, so the speed is kept even without a
    // bus. Its status is returned only when every mouse was set.
    const Status kept = FileSettings::setPointerSpeed(speed);
    std::string why;
    const BusConnection bus = openSessionBus(why);
    if (!bus)
        return Error{ENOTCONN, "KWin input devices: " + why};
    const auto found = kwinMice(bus.get());
    if (found.empty())
        logDebug("KDE Plasma on Wayland: KWin lists no mouse; the pointer speed is kept in %s",
                 "the per-user file only");
    const double acceleration = gnomeSpeedOf(speed);
    for (const KwinMouse& mouse : found) {
        // Each mouse gets kcminputrc first, which KWin reads when the device arrives, then its
        // live value. The first failure returns at once, leaving later mice unset.
        if (Status written = write("kcminputrc", kcminputGroupsOf(mouse), kAccelerationKey,
                                   formatNumber(acceleration));
            !written)
            return written;
        if (Status set = setAcceleration(bus.get(), mouse, acceleration); !set)
            return set;
    }
    return kept;
}

SettingsChoice choosePlasmaSettings(const SessionKind& session, const std::string& settingsFile) {
    std::string version;
    // kwriteconfig is needed on both Wayland and X11, and available() fills `version` for the
    // chosen class.
    if (!KdeSettings::available(version))
        return {nullptr, "neither kwriteconfig6 nor kwriteconfig5 is installed"};
    if (session.wayland)
        return {std::make_unique<PlasmaWaylandSettings>(settingsFile, version),
                "kcminputrc per device and KWin's input devices"};
    return {std::make_unique<KdeSettings>(settingsFile, version), "kcminputrc"};
}

} // namespace zantor
