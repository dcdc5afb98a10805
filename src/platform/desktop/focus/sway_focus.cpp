/*
 * Follows sway's focus through its IPC. One connection subscribes to window events and serves as
 * the source's fd. A second, short-lived connection reads the tree once at start to find the
 * window focused already. After that, the focused window and its container id change only on
 * "focus" and "close" events, and a closed socket marks the source lost for good. JSON is parsed
 * without exceptions, so malformed input becomes nullopt, an empty string or id 0.
 */
#include "platform/desktop/focus/sway_focus.h"

#include "platform/desktop/focus/focus_following.h"
#include "platform/desktop/session_kind.h"
#include "platform/desktop/sway_ipc.h"
#include "platform/log.h"

#include <nlohmann/json.hpp>

namespace zantor {
namespace {

using Json = nlohmann::json;

// A missing key or a value that is not a string both give an empty string.
std::string stringAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// app_id is used first. X11 windows under XWayland carry instance and class in window_properties
// instead. Example: app_id null, class "Firefox", instance "Navigator", pid 42 gives exactly those
// values. A negative pid becomes 0.
std::optional<FocusedWindow> windowOf(const Json& node) {
    if (!node.is_object())
        return std::nullopt;
    FocusedWindow window;
    window.windowClass = stringAt(node, "app_id");
    if (const auto x = node.find("window_properties"); x != node.end() && x->is_object()) {
        window.instance = stringAt(*x, "instance");
        if (window.windowClass.empty())
            window.windowClass = stringAt(*x, "class");
    }
    // Workspaces and split containers carry neither.
    if (window.windowClass.empty() && window.instance.empty())
        return std::nullopt;
    if (const auto pid = node.find("pid"); pid != node.end() && pid->is_number_integer())
        window.pid = std::max(0, pid->get<int>());
    return window;
}

// A container's id; 0 when it has none that is a whole number.
std::int64_t idOf(const Json& node) {
    const auto it = node.find("id");
    return it != node.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

// The focused window of a tree; nullopt when the focus is on no window (an empty workspace).
std::optional<FocusedWindow> focusedIn(const Json& node, std::int64_t& id, int depth = 0) {
    if (!node.is_object() || depth > 64)
        return std::nullopt;
    if (const auto f = node.find("focused"); f != node.end() && f->is_boolean() && f->get<bool>()) {
        id = idOf(node);
        return windowOf(node);
    }
    for (const char* children : {"nodes", "floating_nodes"})
        if (const auto list = node.find(children); list != node.end() && list->is_array())
            for (const Json& child : *list)
                if (auto found = focusedIn(child, id, depth + 1))
                    return found;
    return std::nullopt;
}

class SwayFocus final : public FocusSource {
public:
    explicit SwayFocus(SwayIpc events) : events_(std::move(events)) {}

    // Only a reply that is an object with success equal to the JSON true counts as subscribed. If
    // the tree cannot be read, start still succeeds with no focused window until the first event.
    bool start(const std::string& socketPath) {
        const auto subscribed = events_.request(SwayIpc::kSubscribe, R"(["window"])");
        const Json answer = subscribed ? Json::parse(*subscribed, nullptr, false) : Json();
        const auto success = answer.is_object() ? answer.find("success") : answer.end();
        if (!subscribed || success == answer.end() || *success != true) {
            logDebug("focus on sway: subscription refused");
            return false;
        }
        // The window focused now, asked on a connection of its own so that no event is
        // missed between the two; events that came with the subscription's reply are older.
        while (events_.takeMessage()) {
        }
        if (auto tree = SwayIpc::connect(socketPath)) {
            if (const auto reply = tree->request(SwayIpc::kGetTree, {})) {
                std::int64_t id = 0;
                focused_ = focusedIn(Json::parse(*reply, nullptr, false), id);
                focusedId_ = focused_ ? id : 0;
            }
        }
        return true;
    }

    // Returning -1 after the loss follows the FocusSource rule that nothing more will come.
    int fd() const override { return lost_ ? -1 : events_.fd(); }

    // The lost socket reports one change, so the caller re-reads focused() and sees nullopt. Every
    // later call returns false.
    bool takeChange() override {
        if (lost_)
            return false;
        if (!events_.receive()) {
            logDebug("focus on sway: sway closed its socket");
            lost_ = true;
            focused_.reset();
            return true;
        }
        bool changed = false;
        while (auto message = events_.takeMessage()) {
            if (message->type != SwayIpc::kWindowEvent)
                continue;
            std::optional<SwayWindowEvent> event = swayWindowEventOf(message->payload);
            if (!event)
                continue;
            // A focus event on a container that is not a window sets the focus to nullopt. Closing
            // any other container, and every other kind of change, is ignored.
            if (event->change == "focus") {
                focused_ = std::move(event->window);
                focusedId_ = event->id;
                changed = true;
            } else if (event->change == "close" && event->id == focusedId_) {
                focused_.reset();
                focusedId_ = 0;
                changed = true;
            }
        }
        return changed;
    }

    std::optional<FocusedWindow> focused() override { return focused_; }

private:
    SwayIpc events_;
    std::optional<FocusedWindow> focused_;
    std::int64_t focusedId_ = 0;
    bool lost_ = false;
};

} // namespace

std::optional<FocusedWindow> swayWindowOf(std::string_view containerJson) {
    return windowOf(Json::parse(containerJson, nullptr, false));
}

// The event needs a "container" key. A container that is not an object gives id 0 and no window,
// and a missing change gives "", which matches neither case in takeChange.
std::optional<SwayWindowEvent> swayWindowEventOf(std::string_view payload) {
    const Json event = Json::parse(payload, nullptr, false);
    if (!event.is_object() || !event.contains("container"))
        return std::nullopt;
    const Json& container = event["container"];
    return SwayWindowEvent{stringAt(event, "change"), container.is_object() ? idOf(container) : 0,
                           windowOf(container)};
}

// Connection and subscription failures are logged at debug level and give null.
std::unique_ptr<FocusSource> openSwayFocus(const std::string& socketPath) {
    auto ipc = SwayIpc::connect(socketPath);
    if (!ipc) {
        logDebug("focus on sway: %s", ipc.error().message.c_str());
        return nullptr;
    }
    auto focus = std::make_unique<SwayFocus>(std::move(*ipc));
    if (!focus->start(socketPath))
        return nullptr;
    return focus;
}

namespace {

std::unique_ptr<FocusSource> openOnSway(const SessionKind& session,
                                        const std::vector<std::string>& /*dataRoots*/) {
    return openSwayFocus(session.socket);
}

FocusFollowing describeOnSway(const SessionKind& /*session*/,
                              const std::vector<std::string>& /*dataRoots*/) {
    return {"sway's window events", {}};
}

// sway's IPC has a deadline of its own for each reply.
FocusCheck checkOnSway(const SessionKind& session, const std::vector<std::string>& /*dataRoots*/,
                       int /*timeoutMs*/) {
    // Without a socket path there is nothing to connect to, so this fails before trying.
    if (session.socket.empty())
        return {false,
                std::string(kNoFocusSource) +
                    ": sway's IPC socket is not known (SWAYSOCK is not set)",
                {}};
    auto ipc = SwayIpc::connect(session.socket);
    // A connection error is carried into the same Result as a request error, so one branch reports
    // both.
    auto answer = ipc ? ipc->request(SwayIpc::kGetVersion, {}) : Result<std::string>(ipc.error());
    if (!answer)
        return {false,
                std::string(kNoFocusSource) + ": sway's IPC " + session.socket +
                    " does not answer: " + answer.error().message,
                {}};
    return {true, "sway's window events (its IPC " + session.socket + " answers)", {}};
}

} // namespace

// This is sway's row.
const DesktopFocus kSwayIpcFocus{openOnSway, describeOnSway, checkOnSway};

} // namespace zantor
