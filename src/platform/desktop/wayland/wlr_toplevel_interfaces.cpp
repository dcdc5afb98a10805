#include "platform/desktop/wayland/wlr_toplevel_interfaces.h"

namespace zantor {
namespace {

// Object arguments of other interfaces (wl_seat, wl_surface, wl_output) are left untyped: we
// send none of those requests and bind no output, so no such event can come.
// (wl_message wants them non-const; libwayland only reads them.)
const wl_interface* kTypes[] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, &kWlrToplevelHandleInterface,
};
constexpr int kUntyped = 0;
constexpr int kHandle = 5;

const wl_message kManagerRequests[] = {{"stop", "", kTypes + kUntyped}};
const wl_message kManagerEvents[] = {
    {"toplevel", "n", kTypes + kHandle},
    {"finished", "", kTypes + kUntyped},
};
const wl_message kHandleRequests[] = {
    {"set_maximized", "", kTypes + kUntyped},      {"unset_maximized", "", kTypes + kUntyped},
    {"set_minimized", "", kTypes + kUntyped},      {"unset_minimized", "", kTypes + kUntyped},
    {"activate", "o", kTypes + kUntyped},          {"close", "", kTypes + kUntyped},
    {"set_rectangle", "oiiii", kTypes + kUntyped}, {"destroy", "", kTypes + kUntyped},
    {"set_fullscreen", "2?o", kTypes + kUntyped},  {"unset_fullscreen", "2", kTypes + kUntyped},
};
const wl_message kHandleEvents[] = {
    {"title", "s", kTypes + kUntyped},        {"app_id", "s", kTypes + kUntyped},
    {"output_enter", "o", kTypes + kUntyped}, {"output_leave", "o", kTypes + kUntyped},
    {"state", "a", kTypes + kUntyped},        {"done", "", kTypes + kUntyped},
    {"closed", "", kTypes + kUntyped},        {"parent", "3?o", kTypes + kHandle},
};

template <typename T, int N> constexpr int count(const T (&)[N]) {
    return N;
}

} // namespace

const wl_interface kWlrToplevelManagerInterface = {
    "zwlr_foreign_toplevel_manager_v1",
    3,
    count(kManagerRequests),
    kManagerRequests,
    count(kManagerEvents),
    kManagerEvents,
};
const wl_interface kWlrToplevelHandleInterface = {
    "zwlr_foreign_toplevel_handle_v1",
    3,
    count(kHandleRequests),
    kHandleRequests,
    count(kHandleEvents),
    kHandleEvents,
};

static_assert(kWlrManagerEventCount == 2 && kWlrHandleEventCount == 8);

} // namespace zantor
