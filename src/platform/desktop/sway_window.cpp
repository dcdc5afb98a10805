/*
 * Finds one of the program's windows in sway's layout tree and acts on it over a fresh IPC
 * connection for each call. find() connects and requests the tree. newestIn() then searches both
 * tiled and floating children for the largest container id whose pid and window_rect size match.
 * find() returns the open connection together with that match, so the caller sends its command on
 * it. The three public calls either read the content position, focus by con_id, or clamp a target
 * to the focused workspace and move there.
 */
#include "platform/desktop/sway_window.h"

#include "platform/desktop/sway_ipc.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace zantor {
namespace {

using Json = nlohmann::json;

// This nesting limit bounds the recursion, so a very deep reply cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// A missing key or a non-integer value reads as 0.
std::int64_t integerAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

struct Found {
    std::int64_t id = 0; // sway counts container ids up: the largest is the newest
    SwayPosition content;
};

// The newest window of the process with that content size in a tree.
std::optional<Found> newestIn(const Json& node, const SwayWindow& window, int depth = 0) {
    if (!node.is_object() || depth > kMaxDepth)
        return std::nullopt;
    std::optional<Found> newest;
    const auto content = node.find("window_rect");
    const auto outer = node.find("rect");
    if (integerAt(node, "pid") == window.pid && content != node.end() && content->is_object() &&
        outer != node.end() && outer->is_object() && integerAt(*content, "width") == window.width &&
        integerAt(*content, "height") == window.height)
        newest = Found{integerAt(node, "id"),
                       {int(integerAt(*outer, "x") + integerAt(*content, "x")),
                        int(integerAt(*outer, "y") + integerAt(*content, "y"))}};
    // A child's match replaces the current one only when its id is larger.
    for (const char* children : {"nodes", "floating_nodes"})
        if (const auto list = node.find(children); list != node.end() && list->is_array())
            for (const Json& child : *list)
                if (auto found = newestIn(child, window, depth + 1);
                    found && (!newest || found->id > newest->id))
                    newest = found;
    return newest;
}

struct Connected {
    SwayIpc ipc;
    Found window;
};

Result<Connected> find(const SwayWindow& window) {
    auto ipc = SwayIpc::connect(window.socketPath);
    if (!ipc)
        return ipc.error();
    const auto tree = ipc->request(SwayIpc::kGetTree, {});
    if (!tree)
        return tree.error();
    // Unparsable JSON becomes a discarded value, which is not an object, so it ends up as the
    // ENOENT below.
    const auto found = newestIn(Json::parse(*tree, nullptr, false), window);
    if (!found)
        return Error{ENOENT, "sway lists no window of " + std::to_string(window.width) + "x" +
                                 std::to_string(window.height) + " of this program"};
    return Connected{std::move(*ipc), *found};
}

} // namespace

Result<SwayPosition> swayWindowPosition(const SwayWindow& window) {
    auto found = find(window);
    if (!found)
        return found.error();
    return found->window.content;
}

Status focusSwayWindow(const SwayWindow& window) {
    auto found = find(window);
    if (!found)
        return found.error();
    return found->ipc.run("[con_id=" + std::to_string(found->window.id) + "] focus");
}

Status moveSwayWindow(const SwayWindow& window, SwayPosition to) {
    auto found = find(window);
    if (!found)
        return found.error();
    // When the workspaces request fails, `to` is left unclamped and the move is still sent.
    if (const auto workspaces = found->ipc.request(SwayIpc::kGetWorkspaces, {})) {
        const Json all = Json::parse(*workspaces, nullptr, false);
        for (const Json& workspace : all.is_array() ? all : Json::array()) {
            const auto area = workspace.is_object() ? workspace.find("rect") : workspace.end();
            if (!workspace.is_object() || !workspace.value("focused", false) ||
                area == workspace.end() || !area->is_object())
                continue;
            const auto left = int(integerAt(*area, "x")), top = int(integerAt(*area, "y"));
            // This is the largest left edge that keeps the whole content inside the area. With an
            // area at x 0 and width 1920 and a window 400 wide, right is 1520: a to.x of 1800
            // becomes 1520, and a to.x of -20 becomes 0.
            const auto right = left + int(integerAt(*area, "width")) - window.width;
            const auto bottom = top + int(integerAt(*area, "height")) - window.height;
            // max is applied after min, so a window wider than the area is placed at the area's
            // left (or top) edge.
            to = {std::max(left, std::min(to.x, right)), std::max(top, std::min(to.y, bottom))};
        }
    }
    return found->ipc.run("[con_id=" + std::to_string(found->window.id) +
                          "] move absolute position " + std::to_string(to.x) + " " +
                          std::to_string(to.y));
}

} // namespace zantor
