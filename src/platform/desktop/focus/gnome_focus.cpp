/*
 * Opens GNOME's focus source and works out whether GNOME Shell actually runs the extension, so the
 * dialog, the list and the doctor can say what to do. The focus source is the focus bus service,
 * heard only from the Shell's bus name. gnomeExtensionState() gathers three inputs: the Shell's
 * GetExtensionInfo answer on the session bus, two gsettings keys, and whether metadata.json is in
 * an extension folder. It then passes them to the overload that decides from them alone, so that
 * overload can be fed fixed texts. The three functions at the end make kGnomeShellFocus's row.
 */
#include "platform/desktop/focus/gnome_focus.h"

#include "platform/desktop/bus/session_bus.h"
#include "platform/desktop/focus/focus_bus_service.h"
#include "platform/desktop/focus/focus_following.h"
#include "platform/process/run_program.h"
#include "platform/xdg_folders.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace zantor {
namespace {

constexpr const char* kShellSchema = "org.gnome.shell";
constexpr const char* kShellBusName = "org.gnome.Shell";

// The Shell's ExtensionState values (the same from GNOME 3.x to 47; 45 renamed 1 and 2 to
// active and inactive).
enum : int {
    kShellExtensionOff = 2,
    kShellExtensionError = 3,
    kShellExtensionOutOfDate = 4,
    kShellExtensionLoaded = 6, // initialised, never enabled
    kShellExtensionUninstalled = 99,
};

// An empty string stands for any failure to run gsettings. The decision below then reads it as
// "not listed" and "user extensions allowed".
std::string gsettingsGet(const char* key) {
    auto out = runProgram({"gsettings", "get", kShellSchema, key});
    return out ? *out : std::string();
}

// The data folders are tried in order, and the first one holding metadata.json as a regular file
// counts. A directory at that path does not count.
bool extensionInstalled() {
    for (const std::string& folder : dataFolders()) {
        struct stat st;
        const std::string metadata =
            folder + "/gnome-shell/extensions/" + kGnomeExtensionUuid + "/metadata.json";
        if (::stat(metadata.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return true;
    }
    return false;
}

// What to do about an extension the Shell has loaded but does not run.
std::string adviceForShellState(const ShellExtensionInfo& shell, const std::string& uuid,
                                const std::string& enable, const std::string& relogin) {
    // This is reached only for an extension the Shell knows but does not run. States 2 and 6 both
    // need only enabling. State 0 goes to the default case; shellExtensionInfoOf gives 0 when the
    // key is missing or out of range, and 0 is not a named state.
    switch (shell.state) {
    case kShellExtensionOff:
    case kShellExtensionLoaded:
        return "the GNOME Shell extension " + uuid + " is off: " + enable;
    case kShellExtensionError:
        return "GNOME Shell could not run the extension " + uuid +
               (shell.error.empty() ? std::string() : " (" + shell.error + ")") +
               ": reinstall the package, then " + relogin;
    case kShellExtensionOutOfDate:
        return "the installed GNOME Shell extension " + uuid +
               " is the form for another GNOME Shell version (GNOME Shell says: out of date): "
               "install the package made for this GNOME Shell (built from source, "
               "-DZANTOR_GNOME_SHELL_LEGACY chooses the form), then " +
               relogin;
    case kShellExtensionUninstalled:
        return "the GNOME Shell extension " + uuid + " was removed: reinstall the package, then " +
               relogin;
    default:
        return "GNOME Shell does not run the extension " + uuid + " (its state " +
               std::to_string(shell.state) + "): see: gnome-extensions info " + uuid;
    }
}

} // namespace

std::unique_ptr<FocusSource> openGnomeFocus() {
    return FocusBusService::open(kShellBusName);
}

// On any failure, answered stays false and why says what went wrong: no session bus, no memory, no
// reply in time, or the D-Bus error name of an error reply.
ShellExtensionInfo askShellAboutExtension(int timeoutMs) {
    ShellExtensionInfo info;
    BusConnection bus = openSessionBus(info.why);
    if (!bus)
        return info;
    BusMessage call(dbus_message_new_method_call(kShellBusName, "/org/gnome/Shell",
                                                 "org.gnome.Shell.Extensions", "GetExtensionInfo"));
    const char* uuid = kGnomeExtensionUuid;
    // dbus_message_append_args takes the address of a pointer to the string, which is why the
    // constant is first copied into the local uuid.
    if (!call ||
        !dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &uuid, DBUS_TYPE_INVALID)) {
        info.why = "out of memory";
        return info;
    }
    const BusMessage reply = callAndWait(bus.get(), call.get(), timeoutMs, info.why);
    if (!reply)
        return info;
    if (const char* error = dbus_message_get_error_name(reply.get())) {
        info.why = error;
        return info;
    }
    return shellExtensionInfoOf(reply.get());
}

// Any a{sv} answer sets answered, even an empty one. Only an entry with a string key sets known,
// so an empty dictionary means the Shell has not loaded the extension. Values of another type are
// skipped, and the fields keep their defaults.
ShellExtensionInfo shellExtensionInfoOf(DBusMessage* reply) {
    ShellExtensionInfo info;
    DBusMessageIter args, entries;
    if (!dbus_message_iter_init(reply, &args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY ||
        dbus_message_iter_get_element_type(&args) != DBUS_TYPE_DICT_ENTRY) {
        info.why = "GNOME Shell answered in a form not known here";
        return info;
    }
    info.answered = true;
    dbus_message_iter_recurse(&args, &entries);
    for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&entries)) {
        DBusMessageIter entry, value;
        dbus_message_iter_recurse(&entries, &entry);
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING)
            continue;
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        info.known = true;
        if (!dbus_message_iter_next(&entry) ||
            dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
            continue;
        dbus_message_iter_recurse(&entry, &value);
        const int type = dbus_message_iter_get_arg_type(&value);
        // The Shell sends the state as a double. For example, 1.0 becomes 1 (running) and 6.0
        // becomes 6, while -1 or 5000 become 0.
        if (std::string_view(key) == "state" && type == DBUS_TYPE_DOUBLE) {
            double state = 0;
            dbus_message_iter_get_basic(&value, &state);
            // A number the Shell may grow; anything not a small whole number is unknown.
            info.state = state >= 0 && state <= 1000 ? int(state) : 0;
        } else if (std::string_view(key) == "error" && type == DBUS_TYPE_STRING) {
            const char* error = nullptr;
            dbus_message_iter_get_basic(&value, &error);
            info.error = error;
        }
    }
    return info;
}

// This runs gsettings twice and waits up to the default 1000 ms for the Shell, so it belongs off
// any loop that must stay responsive.
GnomeExtensionState gnomeExtensionState() {
    return gnomeExtensionState(askShellAboutExtension(), gsettingsGet("enabled-extensions"),
                               gsettingsGet("disable-user-extensions"), extensionInstalled());
}

// The checks run in order and the first that fits gives the advice. A missing install counts only
// if the Shell does not know the extension. Then come user extensions being off, no answer from
// the Shell, and the Shell not having loaded the extension. Last comes the Shell's own state.
// Example: installed, allowed, an empty answer and not listed gives "has not loaded …: log out and
// in again …, then run once: gnome-extensions enable …".
GnomeExtensionState gnomeExtensionState(const ShellExtensionInfo& shell,
                                        const std::string& enabledList,
                                        const std::string& userExtensionsDisabled, bool installed) {
    GnomeExtensionState state;
    state.installed = installed;
    // gsettings prints a string list as "['a@b', 'c@d']", or "@as []" when empty.
    const std::string uuid = kGnomeExtensionUuid;
    // The uuid must appear between quotes as a whole list item, so the empty form "@as []" never
    // matches.
    const bool listed = enabledList.find("'" + uuid + "'") != std::string::npos;
    const bool allowed = userExtensionsDisabled.find("true") == std::string::npos;
    const std::string enable = "run once: gnome-extensions enable " + uuid;
    const std::string relogin = "log out and in again (GNOME Shell reads new extensions at login)";
    if (shell.answered && shell.known && shell.state == kShellExtensionRunning) {
        state.enabled = true;
        return state;
    }
    // When the Shell knows the extension, the folder check is overridden, because the Shell found
    // it somewhere.
    if (!installed && !(shell.answered && shell.known))
        state.advice = "the GNOME Shell extension " + uuid +
                       " is not installed: reinstall the package, which puts it in "
                       "share/gnome-shell/extensions, then " +
                       relogin;
    else if (!allowed)
        state.advice = "GNOME has user extensions turned off: turn them on in the Extensions "
                       "app, then " +
                       enable;
    else if (!shell.answered)
        state.advice = "GNOME Shell did not say whether it runs the extension " + uuid + " (" +
                       shell.why + "); " + (listed ? "see: gnome-extensions info " + uuid : enable);
    else if (!shell.known)
        state.advice = "GNOME Shell has not loaded the extension " + uuid + ": " + relogin +
                       (listed ? "" : ", then " + enable);
    else
        state.advice = adviceForShellState(shell, uuid, enable, relogin);
    return state;
}

namespace {

std::unique_ptr<FocusSource> openOnGnome(const SessionKind& /*session*/,
                                         const std::vector<std::string>& /*dataRoots*/) {
    return openGnomeFocus();
}

FocusFollowing describeOnGnome(const SessionKind& /*session*/,
                               const std::vector<std::string>& /*dataRoots*/) {
    GnomeExtensionState state = gnomeExtensionState();
    return {state.enabled ? "the GNOME Shell extension " + std::string(kGnomeExtensionUuid)
                          : "running programs only (GNOME Shell does not run the extension)",
            std::move(state.advice)};
}

// The enable command is offered as the fix only when the extension's files were found, since
// enabling a missing extension cannot help.
FocusCheck checkOnGnome(const SessionKind& /*session*/,
                        const std::vector<std::string>& /*dataRoots*/, int /*timeoutMs*/) {
    const GnomeExtensionState state = gnomeExtensionState();
    if (state.enabled)
        return {
            true, std::string("the GNOME Shell extension ") + kGnomeExtensionUuid + " runs", {}};
    return {false,
            "running programs only: " + (state.advice.empty()
                                             ? std::string("GNOME Shell does not run the extension")
                                             : state.advice),
            state.installed ? std::string("gnome-extensions enable ") + kGnomeExtensionUuid
                            : std::string()};
}

} // namespace

// The row lists open, describe and check in that order, and none of them reads the session or the
// data roots.
const DesktopFocus kGnomeShellFocus{openOnGnome, describeOnGnome, checkOnGnome};

} // namespace zantor
