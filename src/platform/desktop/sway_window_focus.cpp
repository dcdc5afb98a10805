/*
 * Focuses one of the program's windows on sway over a single IPC connection. It fetches the layout
 * tree and takes the newest container whose pid and window_rect size match. It then runs a focus
 * command on that container's con_id. Each of the two replies is awaited within SwayIpc::request's
 * own one-second deadline.
 */
#include "platform/desktop/sway_window_focus.h"

#include "platform/desktop/sway_ipc.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace zantor {
namespace {

using Json = nlohmann::json;

constexpr int kMaxDepth = 64;

std::int64_t integerAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

// The largest container id (sway counts them up: the newest) of a window of `pid` with that
// content size; 0 when there is none.
std::int64_t newestWindow(const Json& node, int pid, int width, int height, int depth = 0) {
    // A node that is not an object, or one nested deeper than kMaxDepth, yields 0, the value that
    // means no window.
    if (!node.is_object() || depth > kMaxDepth)
        return 0;
    std::int64_t newest = 0;
    if (integerAt(node, "pid") == pid) {
        const auto content = node.find("window_rect");
        if (content != node.end() && content->is_object() &&
            integerAt(*content, "width") == width && integerAt(*content, "height") == height)
            newest = integerAt(node, "id");
    }
    for (const char* children : {"nodes", "floating_nodes"})
        if (const auto list = node.find(children); list != node.end() && list->is_array())
            for (const Json& child : *list)
                newest = std::max(newest, newestWindow(child, pid, width, height, depth + 1));
    return newest;
}

} // namespace

Status focusSwayWindow(const std::string& socketPath, int pid, int width, int height) {
    auto ipc = SwayIpc::connect(socketPath);
    if (!ipc)
        return ipc.error();
    const auto tree = ipc->request(SwayIpc::kGetTree, {});
    if (!tree)
        return tree.error();
    // Unparsable JSON becomes a discarded value, which is not an object, so it yields 0 and the
    // ENOENT below.
    const std::int64_t id = newestWindow(Json::parse(*tree, nullptr, false), pid, width, height);
    if (id == 0)
        return Error{ENOENT, "sway lists no window of " + std::to_string(width) + "x" +
                                 std::to_string(height) + " of this program"};
    return ipc->run("[con_id=" + std::to_string(id) + "] focus");
}

} // namespace zantor
