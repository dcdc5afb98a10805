/*
 * Follows the focus on KDE Plasma by having KWin run a script that reports each activation to the
 * focus service. The service owns its bus name before the script is loaded. KwinFocus loads the
 * script over KWin's Scripting interface, confirms it runs, and unloads it when destroyed. The
 * file-scope flag records the last open's outcome so describe can report it later from another
 * thread. kwinFocusScriptLoaded asks KWin on a connection of its own for the doctor, and the last
 * three functions make kKwinScriptFocus's row.
 */
#include "platform/desktop/focus/kwin_focus.h"

#include "platform/desktop/focus/focus_bus_service.h"
#include "platform/desktop/focus/focus_following.h"
#include "platform/desktop/session_kind.h"
#include "platform/log.h"
#include "platform/process/user_unit.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <poll.h>

namespace zantor {
namespace {

constexpr const char* kKwin = "org.kde.KWin";
constexpr const char* kScriptingPath = "/Scripting";
constexpr const char* kScripting = "org.kde.kwin.Scripting";
constexpr int kCallTimeoutMs = 2000;
// How long the script has to send its first report before KWin is asked whether it still runs.
constexpr std::chrono::milliseconds kFirstReport{2000};

// Opened on the automatic profiles' thread, asked about from the window's.
std::atomic<bool> refused{false};

// Non-null string arguments are appended in order. A null reply means no answer in time or no
// message, is logged at debug level, and counts as failure for every caller.
BusMessage callScripting(DBusConnection* c, const char* method, const char* first = nullptr,
                         const char* second = nullptr, int timeoutMs = kCallTimeoutMs) {
    BusMessage call(dbus_message_new_method_call(kKwin, kScriptingPath, kScripting, method));
    if (!call)
        return nullptr;
    for (const char* arg : {first, second})
        if (arg)
            dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &arg, DBUS_TYPE_INVALID);
    std::string why;
    BusMessage reply = callAndWait(c, call.get(), timeoutMs, why);
    if (!reply)
        logDebug("focus on KDE Plasma: KWin %s: %s", method, why.c_str());
    return reply;
}

// Fetching the focus is left to the wrapped service; this class only adds the script's lifetime.
// loaded_ is set as soon as KWin gives an id, so the destructor also unloads a script whose start
// or check failed.
class KwinFocus final : public FocusSource {
public:
    explicit KwinFocus(std::unique_ptr<FocusBusService> service) : service_(std::move(service)) {}
    ~KwinFocus() override {
        if (loaded_)
            callScripting(service_->connection(), "unloadScript", kKwinFocusScript);
    }

    // The order is: unload any stale copy, load the script and require an id of 0 or more, start
    // it, wait for its first report, and only then ask isScriptLoaded. A script that runs but has
    // not reported within the wait still counts when KWin says it is loaded.
    bool load(const std::string& scriptPath) {
        DBusConnection* c = service_->connection();
        // A script of that name left by a program that did not end cleanly is replaced.
        callScripting(c, "unloadScript", kKwinFocusScript);
        const BusMessage reply =
            callScripting(c, "loadScript", scriptPath.c_str(), kKwinFocusScript);
        // id starts at -1 so that a reply that does not parse as an int32 fails the id < 0 test as
        // well.
        dbus_int32_t id = -1;
        if (!reply ||
            !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_INT32, &id, DBUS_TYPE_INVALID) ||
            id < 0) {
            logDebug("focus on KDE Plasma: KWin did not load %s", scriptPath.c_str());
            return false;
        }
        loaded_ = true;
        if (!callScripting(c, "start"))
            return false;
        // KWin reads and runs the script after start has answered, and drops one it cannot
        // read or run. The script reports the focused window at once: that report says it runs;
        // without one in time, whether KWin still has it decides.
        if (firstReport())
            return true;
        const BusMessage running = callScripting(c, "isScriptLoaded", kKwinFocusScript);
        dbus_bool_t yes = false;
        if (!running ||
            !dbus_message_get_args(running.get(), nullptr, DBUS_TYPE_BOOLEAN, &yes,
                                   DBUS_TYPE_INVALID) ||
            !yes) {
            logDebug("focus on KDE Plasma: KWin dropped %s after starting it", scriptPath.c_str());
            return false;
        }
        return true;
    }

    int fd() const override { return service_->fd(); }
    bool takeChange() override { return service_->takeChange(); }
    std::optional<FocusedWindow> focused() override { return service_->focused(); }

private:
    // Each round first drains the bus so that a report already queued is seen, then polls for the
    // time left. For example, a report 300 ms in wakes the poll, and the next round's takeChange
    // records it. A closed fd, an expired deadline, a poll timeout or a poll error all end the
    // wait with false.
    bool firstReport() {
        const auto deadline = std::chrono::steady_clock::now() + kFirstReport;
        while (true) {
            service_->takeChange();
            if (service_->reported())
                return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{service_->fd(), POLLIN, 0};
            if (ready.fd < 0 || left.count() <= 0 || ::poll(&ready, 1, int(left.count())) <= 0)
                return false;
        }
    }

    std::unique_ptr<FocusBusService> service_;
    bool loaded_ = false;
};

} // namespace

// The service is opened before the script so that its name is owned when the script first reports.
// If the service cannot open, the flag keeps its previous value. A failed load destroys the
// KwinFocus, and its destructor unloads the script.
std::unique_ptr<FocusSource> openKwinFocus(const std::string& scriptPath) {
    auto service = FocusBusService::open(kKwin);
    if (!service)
        return nullptr;
    auto focus = std::make_unique<KwinFocus>(std::move(service));
    const bool loaded = focus->load(scriptPath);
    refused = !loaded;
    if (!loaded)
        return nullptr;
    return focus;
}

bool kwinFocusScriptRefused() {
    return refused;
}

// ENOENT means no session bus address. EIO means the connection failed, or KWin gave no reply or
// no boolean.
Result<bool> kwinFocusScriptLoaded(int timeoutMs) {
    const std::string address = sessionBusAddress();
    if (address.empty())
        return Error{ENOENT, "no session bus"};
    std::string why;
    const BusConnection bus = openBusAt(address, "session bus", timeoutMs, why);
    if (!bus)
        return Error{EIO, why};
    const BusMessage reply =
        callScripting(bus.get(), "isScriptLoaded", kKwinFocusScript, nullptr, timeoutMs);
    dbus_bool_t loaded = FALSE;
    if (!reply ||
        !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_BOOLEAN, &loaded, DBUS_TYPE_INVALID))
        return Error{EIO, "KWin did not answer isScriptLoaded"};
    return bool(loaded);
}

namespace {

// Opens and holds at least one byte: what KWin needs to run it.
bool readableScript(const std::string& path) {
    // O_NONBLOCK keeps a FIFO or device at that path from hanging the open or the read. An empty
    // file reads 0 bytes and so counts as unreadable.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    char byte = 0;
    const bool read = ::read(fd, &byte, 1) == 1;
    ::close(fd);
    return read;
}

// For example, {"/a", "/b", "/c"} gives "/a and /b and /c", and an empty list gives "".
std::string joined(const std::vector<std::string>& folders) {
    std::string text;
    for (const std::string& folder : folders)
        text += (text.empty() ? "" : " and ") + folder;
    return text;
}

} // namespace

// The first root with a readable script wins. Each one that fails is logged, so a trace shows
// every path tried.
std::optional<std::string> kwinFocusScript(const std::vector<std::string>& dataRoots) {
    for (const std::string& root : dataRoots) {
        const std::string path = root + "/kwin/zantor-focus.js";
        if (readableScript(path))
            return path;
        logDebug("focus on KDE Plasma: no readable script %s", path.c_str());
    }
    return std::nullopt;
}

namespace {

std::unique_ptr<FocusSource> openOnPlasma(const SessionKind& /*session*/,
                                          const std::vector<std::string>& dataRoots) {
    if (const auto script = kwinFocusScript(dataRoots))
        return openKwinFocus(*script);
    return nullptr;
}

// A missing script is checked before the refusal flag. The flag reflects only this process's last
// open, so a process that never opened the focus reports success here.
FocusFollowing describeOnPlasma(const SessionKind& /*session*/,
                                const std::vector<std::string>& dataRoots) {
    if (!kwinFocusScript(dataRoots))
        return {kNoFocusSource,
                "the KWin script kwin/zantor-focus.js is missing or unreadable in " +
                    joined(dataRoots)};
    if (kwinFocusScriptRefused())
        return {kNoFocusSource, "KWin did not run the script kwin/zantor-focus.js"};
    return {"a KWin script the program loads", {}};
}

// Describing has passed only if KWin is also asked directly on a connection of its own. When KWin
// does not run the script, restarting the listen unit is offered as the fix.
FocusCheck checkOnPlasma(const SessionKind& session, const std::vector<std::string>& dataRoots,
                         int timeoutMs) {
    const FocusFollowing described = describeOnPlasma(session, dataRoots);
    if (!described.advice.empty())
        return {false, described.how + ": " + described.advice, {}};
    const auto loaded = kwinFocusScriptLoaded(timeoutMs);
    if (!loaded)
        return {false, std::string(kNoFocusSource) + ": KWin: " + loaded.error().message, {}};
    if (!*loaded)
        return {false,
                std::string("KWin does not run the script ") + kKwinFocusScript +
                    " now: the window or listen loads it when it starts",
                std::string("systemctl --user restart ") + kListenUnit};
    return {true, std::string("the KWin script ") + kKwinFocusScript + " runs", {}};
}

} // namespace

const DesktopFocus kKwinScriptFocus{openOnPlasma, describeOnPlasma, checkOnPlasma};

} // namespace zantor
