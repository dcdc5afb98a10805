// The toplevel list of wlr-foreign-toplevel-management in the orders compositors send its events,
// and the source's refusal where there is no compositor to ask.
#include "platform/desktop/focus/wlr_focus.h"
#include "platform/desktop/focus/wlr_toplevel_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace zantor {
namespace {

// One kind per call that replay makes on WlrToplevelList, so a case is written in the order a
// compositor would send the protocol's events.
enum class Kind { Created, AppId, State, Done, Closed };
// One recorded event: appId is read only for AppId and states only for State, and their empty
// defaults let a case give just a kind and an id.
struct Event {
    Kind kind;
    WlrToplevelList::Id id;
    std::string appId = {};
    std::vector<std::uint32_t> states = {};
};
// Numbers of the protocol's state enum that the cases use; only kActivated is expected to decide
// focus, and the others ride along to show that they change nothing.
constexpr std::uint32_t kMaximized = 0, kActivated = 2, kFullscreen = 3;

// A toplevel as listed when the manager is bound, or when it maps.
std::vector<Event> listed(WlrToplevelList::Id id, const std::string& appId,
                          std::vector<std::uint32_t> states) {
    // How a toplevel first appears: handle, app_id, state, then done, which is what commits the
    // rest, as the "nothing counts before its done" case checks.
    return {{Kind::Created, id},
            {Kind::AppId, id, appId},
            {Kind::State, id, {}, states},
            {Kind::Done, id}};
}
// Takes the left side by value and appends, so chains like ab + stateDone(1, ...) + stateDone(2,
// ...) keep their events in order left to right.
std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// A state change committed at once, as a compositor sends one when focus moves.
std::vector<Event> stateDone(WlrToplevelList::Id id, std::vector<std::uint32_t> states) {
    return {{Kind::State, id, {}, states}, {Kind::Done, id}};
}

// Each case replays on a fresh list, so nothing from one case reaches the next.
std::optional<FocusedWindow> replay(const std::vector<Event>& events) {
    WlrToplevelList list;
    for (const Event& e : events) {
        switch (e.kind) {
        case Kind::Created:
            list.created(e.id);
            break;
        case Kind::AppId:
            list.appId(e.id, e.appId);
            break;
        case Kind::State:
            list.state(e.id, e.states);
            break;
        case Kind::Done:
            list.done(e.id);
            break;
        case Kind::Closed:
            list.closed(e.id);
            break;
        }
    }
    return list.focused();
}

// This protocol gives only an app_id, so the expected window has an empty instance and pid 0.
FocusedWindow window(const std::string& appId) {
    return {"", appId, 0};
}

// The expected rule: the toplevel whose committed state includes kActivated, and if two do, the
// one that became activated last; for example, in ab + stateDone(1, {kActivated}), toplevel 1 was
// activated after 2, so "foot" is focused.
TEST(WlrToplevelList, FocusedIsTheActivatedToplevelInEveryOrder) {
    // A long app_id checks that it is kept whole.
    const std::string longId(4000, 'x');
    // Bytes that are not valid UTF-8, to check that app_id is passed through unchanged rather than
    // checked or re-encoded.
    const std::string notUtf8 = "\xff\xfe\xc3(\x80zantor\x01\x7f";
    struct Case {
        const char* what;
        std::vector<Event> events;
        std::optional<FocusedWindow> focused;
    };
    // Both toplevels as listed when the manager is bound; only 2 is activated, with kMaximized
    // beside it.
    const auto ab = listed(1, "foot", {}) + listed(2, "zantor-two", {kMaximized, kActivated});
    const Case cases[] = {
        {"listed at bind, the second activated", ab, window("zantor-two")},
        {"none activated", listed(1, "foot", {kMaximized}), std::nullopt},
        {"nothing counts before its done",
         {{Kind::Created, 1}, {Kind::AppId, 1, "foot"}, {Kind::State, 1, {}, {kActivated}}},
         std::nullopt},
        {"the new window activated before the old one is not",
         ab + stateDone(1, {kActivated}) + stateDone(2, {}), window("foot")},
        {"the old window not activated before the new one is",
         ab + stateDone(2, {}) + stateDone(1, {kActivated}), window("foot")},
        {"between the two: no window", ab + stateDone(2, {}), std::nullopt},
        {"both still activated: the later one", ab + stateDone(1, {kActivated}), window("foot")},
        {"the same state again does not make it the later one",
         ab + stateDone(1, {kActivated}) + stateDone(2, {kActivated, kFullscreen}), window("foot")},
        {"an app_id that changes", ab + std::vector<Event>{{Kind::AppId, 2, "renamed"}},
         window("zantor-two")},
        {"an app_id that changes, done",
         ab + std::vector<Event>{{Kind::AppId, 2, "renamed"}, {Kind::Done, 2}}, window("renamed")},
        {"the focused window closes", ab + std::vector<Event>{{Kind::Closed, 2}}, std::nullopt},
        {"it closes, then the next is activated",
         ab + std::vector<Event>{{Kind::Closed, 2}} + stateDone(1, {kActivated}), window("foot")},
        {"the next is activated, then it closes",
         ab + stateDone(1, {kActivated}) + std::vector<Event>{{Kind::Closed, 2}}, window("foot")},
        {"events after closed, and for a toplevel never listed",
         ab + std::vector<Event>{{Kind::Closed, 2}, {Kind::AppId, 2, "late"}} +
             stateDone(2, {kActivated}) + stateDone(7, {kActivated}),
         std::nullopt},
        {"activated without an app_id", listed(1, "", {kActivated}), std::nullopt},
        {"never an app_id event",
         std::vector<Event>{{Kind::Created, 1}} + stateDone(1, {kActivated}), std::nullopt},
        {"unknown state values", listed(1, "foot", {99, 0xffffffff, kActivated}), window("foot")},
        {"a very long app_id", listed(1, longId, {kActivated}), window(longId)},
        {"an app_id that is not UTF-8", listed(1, notUtf8, {kActivated}), window(notUtf8)},
        {"created twice keeps what it had", ab + std::vector<Event>{{Kind::Created, 2}},
         window("zantor-two")},
    };
    // Each case's text is printed with its failure, so a failing order can be found among the
    // cases.
    for (const Case& c : cases)
        EXPECT_EQ(replay(c.events), c.focused) << c.what;
}

// A WAYLAND_DISPLAY that is an absolute path to nothing makes the connection fail, so no source
// opens and none is offered; the old value is restored afterwards so that later tests see the same
// environment.
TEST(WlrFocus, NoCompositorNoSource) {
    const char* before = std::getenv("WAYLAND_DISPLAY");
    const std::string saved = before ? before : "";
    setenv("WAYLAND_DISPLAY", "/nonexistent/wayland-9", 1);
    EXPECT_EQ(openWlrFocus(), nullptr);
    EXPECT_FALSE(offersWlrToplevels());
    if (before)
        setenv("WAYLAND_DISPLAY", saved.c_str(), 1);
    else
        unsetenv("WAYLAND_DISPLAY");
}

} // namespace
} // namespace zantor
