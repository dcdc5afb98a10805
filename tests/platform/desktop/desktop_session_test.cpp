// What the session's environment chooses, the GNOME extension's state, sway's window JSON, and
// the process table's reading of only what is new.
#include "platform/desktop/bus/session_bus.h"
#include "platform/desktop/focus/focus_opening.h"
#include "platform/desktop/focus/gnome_focus.h"
#include "platform/desktop/focus/kwin_focus.h"
#include "platform/desktop/focus/session_focus.h"
#include "platform/desktop/focus/sway_focus.h"
#include "platform/desktop/session_kind.h"
#include "platform/desktop/settings/session_desktop_settings.h"
#include "platform/desktop/settings/sway_settings.h"
#include "platform/desktop/sway_ipc.h"
#include "platform/process/process_table.h"
#include "platform/unique_fd.h"

#include "platform/desktop/desktop_table.h"
#include "support/result_value.h"
#include "support/settled_focus.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <future>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zantor {
namespace {

// The shipped rows, by the word XDG_CURRENT_DESKTOP has for each.
const Desktop* const kGnome = desktopNamed("GNOME");
const Desktop* const kPlasma = desktopNamed("KDE");
const Desktop* const kSway = desktopNamed("sway");
// The fallback row: the cases below expect it for an empty environment and for any desktop name
// that matches no shipped row.
const Desktop* const kOther = &otherDesktop();

TEST(SessionKind, FromTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> env;
        SessionKind kind;
    };
    // Each expected kind holds the desktop row, whether the session is Wayland (set here exactly
    // when WAYLAND_DISPLAY is present) and the sway socket, which is filled only when sway is
    // chosen. "ubuntu:GNOME" matches through one entry of its colon-separated list, while
    // "GNOMEISH:Hyprland" matches nothing and falls to kOther, so entries are compared whole, not
    // by prefix.
    const Case cases[] = {
        {{}, {kOther, false, ""}},
        {{{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         {kGnome, true, ""}},
        {{{"XDG_CURRENT_DESKTOP", "GNOME"}, {"DISPLAY", ":0"}}, {kGnome, false, ""}},
        {{{"XDG_CURRENT_DESKTOP", "KDE"}, {"WAYLAND_DISPLAY", "wayland-0"}}, {kPlasma, true, ""}},
        // sway sets no desktop name; its socket says it, whatever DISPLAY says.
        {{{"SWAYSOCK", "/run/sway.sock"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":0"}},
         {kSway, true, "/run/sway.sock"}},
        {{{"XDG_CURRENT_DESKTOP", "sway"}, {"SWAYSOCK", "/s"}, {"WAYLAND_DISPLAY", "w"}},
         {kSway, true, "/s"}},
        // A socket left in the environment of another desktop's session does not make it sway.
        {{{"XDG_CURRENT_DESKTOP", "KDE"}, {"SWAYSOCK", "/s"}}, {kPlasma, false, ""}},
        {{{"XDG_CURRENT_DESKTOP", "XFCE"}, {"DISPLAY", ":0"}}, {kOther, false, ""}},
        {{{"XDG_CURRENT_DESKTOP", "GNOMEISH:Hyprland"}, {"WAYLAND_DISPLAY", "w"}},
         {kOther, true, ""}},
    };
    for (const Case& c : cases) {
        // The lookup answers like getenv, with nullptr for an absent name, so each case sees only
        // its own map and the test's real environment never leaks in.
        const auto kind = sessionKind([&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        // describeSession puts the expected kind into words, so a failing case is named in the
        // output.
        EXPECT_EQ(kind, c.kind) << describeSession(c.kind);
    }
}

TEST(SessionDesktopSettings, TheSessionChoosesAndTheFileKeepsWhatNoneTakes) {
    test::TempDir dir;
    const std::string file = dir.file("desktop.ini");
    // Receives the sentence saying where the settings are kept; the tests below compare it word
    // for word.
    std::string where;
    // A Wayland desktop without a known place, though an X display is there (XWayland).
    ::setenv("DISPLAY", ":0", 1);
    // DISPLAY is set to show that an X display under a Wayland session does not lead to an X
    // place: the per-user file is used alone.
    auto settings = makeSessionDesktopSettings({kOther, true, ""}, file, &where);
    ::unsetenv("DISPLAY");
    EXPECT_EQ(where, "the per-user file " + file +
                         " only (this Wayland desktop has no known place for them)");
    ASSERT_TRUE(settings->setPointerSpeed(14));
    ASSERT_TRUE(settings->setWheelLines(5));
    // Both values land in one [Mouse] section, in the order they were set.
    EXPECT_EQ(test::readFile(file), "[Mouse]\nSpeed=14\nWheelLines=5\n");

    // The socket does not exist, yet the answer is still "sway IPC": the place is chosen by the
    // session kind, not by whether sway can be reached.
    makeSessionDesktopSettings({kSway, true, "/nonexistent/sway.sock"}, file, &where);
    EXPECT_EQ(where, "sway IPC");
    // sway cannot be reached: the values stay readable from the file, a set says it failed.
    auto sway = makeSessionDesktopSettings({kSway, true, "/nonexistent/s"}, file);
    EXPECT_EQ(test::valueOf(sway->pointerSpeed()), 14);
    EXPECT_EQ(test::valueOf(sway->wheelLines()), 5);
    EXPECT_FALSE(sway->setPointerSpeed(3));
    // The set reported failure because sway was unreachable, but the file took 3, so the next read
    // returns 3.
    EXPECT_EQ(test::valueOf(sway->pointerSpeed()), 3) << "kept in the file all the same";
}

TEST(SessionDesktopSettings, SwayScrollFactorIsThreeLinesAUnit) {
    // One unit of sway's factor is three wheel lines: 3 gives 1.0, 6 gives 2.0, and 0 gives 1/3
    // with no lower bound on the way in.
    EXPECT_DOUBLE_EQ(swayScrollFactorOf(3), 1.0);
    EXPECT_DOUBLE_EQ(swayScrollFactorOf(6), 2.0);
    EXPECT_DOUBLE_EQ(swayScrollFactorOf(0), 1.0 / 3);
    // Every line count from 1 to 11 survives the trip to a factor and back, so rounding never
    // shifts a setting by one.
    for (int lines = 1; lines <= 11; ++lines)
        EXPECT_EQ(wheelLinesOfSway(swayScrollFactorOf(lines)), lines);
    // A factor of 0 reads back as 1 line, not 0: the way back keeps at least one line.
    EXPECT_EQ(wheelLinesOfSway(0.0), 1);
}

// Only the Shell's word counts: an extension listed in the settings that the Shell has not
// loaded (installed while it ran), or loaded in a form for another Shell, is off, and the advice
// says what to do.
TEST(GnomeExtension, OnOnlyWhileTheShellRunsIt) {
    const std::string uuid = kGnomeExtensionUuid;
    const std::string listed = "['other@x', '" + uuid + "']";
    // Builds an answer from a Shell that replied and knows the extension, with the given state and
    // optional error text.
    const auto says = [](int state, std::string error = {}) {
        return ShellExtensionInfo{
            .answered = true, .why = {}, .known = true, .state = state, .error = std::move(error)};
    };
    // The Shell replied but does not know the extension at all.
    const ShellExtensionInfo unknown{
        .answered = true, .why = {}, .known = false, .state = 0, .error = {}};
    // No reply came, so neither knows nor state mean anything.
    const ShellExtensionInfo silent{
        .answered = false, .why = "no reply", .known = false, .state = 0, .error = {}};
    struct Case {
        const char* name;
        ShellExtensionInfo shell;
        // list is the settings' enabled-extension list as text, empty when unread; disabled is the
        // user-extensions-off flag, with or without a trailing newline.
        std::string list, disabled;
        bool installed, enabled;
        std::string advice; // a part of the advice; empty: none
    };
    // "running, settings unread" is on with empty settings, and "the Shell silent, listed" is off
    // though listed: the Shell's answer alone decides enabled, the settings only shape the advice.
    const Case cases[] = {
        {"running", says(1), listed, "false\n", true, true, ""},
        {"running, settings unread", says(1), "", "", true, true, ""},
        {"loaded, off", says(2), "@as []\n", "false\n", true, false, "gnome-extensions enable"},
        {"loaded, never enabled", says(6), listed, "false", true, false, "gnome-extensions enable"},
        {"installed while the Shell ran", unknown, listed, "false", true, false, "log out and in"},
        {"the same, not listed", unknown, "@as []", "false", true, false,
         "log out and in again (GNOME Shell reads new extensions at login), then run once: "
         "gnome-extensions enable"},
        {"the form for another Shell", says(4), listed, "false", true, false,
         "the form for another GNOME Shell version"},
        {"failed", says(3, "SyntaxError: x"), listed, "false", true, false,
         "could not run the extension " + uuid + " (SyntaxError: x)"},
        {"user extensions off", says(2), listed, "true\n", true, false,
         "user extensions turned off"},
        {"not installed", unknown, listed, "false", false, false, "not installed"},
        {"the Shell silent, listed", silent, listed, "false", true, false,
         "GNOME Shell did not say whether it runs the extension"},
        {"the Shell silent, not listed", silent, "", "", true, false, "gnome-extensions enable"},
        {"a state not known here", says(8), listed, "false", true, false, "its state 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four inputs are combined: the Shell's answer, the enabled list, the disabled flag and
        // whether the files are installed.
        const auto state = gnomeExtensionState(c.shell, c.list, c.disabled, c.installed);
        EXPECT_EQ(state.enabled, c.enabled);
        if (!c.advice.empty())
            EXPECT_NE(state.advice.find(c.advice), std::string::npos) << state.advice;
        else
            EXPECT_EQ(state.advice, "");
    }
}

// GetExtensionInfo's answer: a{sv} with the state a double; an unknown extension is an empty
// dictionary; another signature is no answer.
TEST(GnomeExtension, TheShellsAnswerRead) {
    // Builds a method return whose single argument is an a{sv} dictionary: each number goes in as
    // a double variant, and a non-null error string as an "error" entry.
    const auto reply = [](const std::vector<std::pair<const char*, double>>& numbers,
                          const char* error) {
        BusMessage message(dbus_message_new(DBUS_MESSAGE_TYPE_METHOD_RETURN));
        DBusMessageIter args, dict, entry, value;
        dbus_message_iter_init_append(message.get(), &args);
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
        // Each entry opens a dict entry, appends the key, opens a variant of the given signature,
        // appends the value, then closes the variant before the entry; libdbus needs containers
        // closed innermost first.
        const auto add = [&](const char* key, int type, const char* sig, const void* v) {
            dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
            dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
            dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, sig, &value);
            dbus_message_iter_append_basic(&value, type, v);
            dbus_message_iter_close_container(&entry, &value);
            dbus_message_iter_close_container(&dict, &entry);
        };
        for (const auto& [key, number] : numbers)
            add(key, DBUS_TYPE_DOUBLE, "d", &number);
        if (error)
            add("error", DBUS_TYPE_STRING, "s", &error);
        dbus_message_iter_close_container(&args, &dict);
        return message;
    };
    // The extra "type" key is passed over, and an empty error string still gives a known, running
    // answer.
    const auto running = shellExtensionInfoOf(reply({{"type", 2}, {"state", 1}}, "").get());
    EXPECT_TRUE(running.answered && running.known);
    EXPECT_EQ(running.state, 1);
    const auto failed = shellExtensionInfoOf(reply({{"state", 3}}, "ImportError: y").get());
    EXPECT_EQ(failed.state, 3);
    EXPECT_EQ(failed.error, "ImportError: y");
    // A negative state is read as 0 rather than kept.
    const auto odd = shellExtensionInfoOf(reply({{"state", -4}}, nullptr).get());
    EXPECT_EQ(odd.state, 0);
    // An empty dictionary is an answer, but one that does not know the extension.
    const auto unknown = shellExtensionInfoOf(reply({}, nullptr).get());
    EXPECT_TRUE(unknown.answered);
    EXPECT_FALSE(unknown.known);
    // A reply holding one string, not a{sv}, is read as no answer at all.
    BusMessage other(dbus_message_new(DBUS_MESSAGE_TYPE_METHOD_RETURN));
    const char* text = "no";
    dbus_message_append_args(other.get(), DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
    EXPECT_FALSE(shellExtensionInfoOf(other.get()).answered);
}

TEST(SwayFocus, WindowsOfSwaysJson) {
    // A native Wayland window: app_id fills the second field, the first stays empty, and the null
    // window_properties is no obstacle.
    const auto native = swayWindowOf(R"({"id":4,"type":"con","app_id":"foot","pid":77,)"
                                     R"("window_properties":null,"nodes":[]})");
    EXPECT_EQ(native, (FocusedWindow{"", "foot", 77}));
    // An X11 window under sway: app_id is null, so class and instance come from window_properties
    // instead.
    const auto x11 = swayWindowOf(R"({"id":5,"app_id":null,"pid":78,"window_properties":)"
                                  R"({"class":"Steam","instance":"steamwebhelper"}})");
    EXPECT_EQ(x11, (FocusedWindow{"steamwebhelper", "Steam", 78}));
    // A workspace node carries no window, so no window is read.
    EXPECT_EQ(swayWindowOf(R"({"id":1,"type":"workspace","name":"1"})"), std::nullopt);
    // A negative pid is read as 0; the id and type keys are not needed.
    EXPECT_EQ(swayWindowOf(R"({"app_id":"x","pid":-3})"), (FocusedWindow{"", "x", 0}));
    EXPECT_EQ(swayWindowOf("not json"), std::nullopt);
    // Valid JSON that is not an object gives no window, as text that is not JSON does.
    EXPECT_EQ(swayWindowOf(R"(["app_id"])"), std::nullopt);
}

// An event whose id is no number, or whose container is no object, is read, never thrown on
// (an exception here ended the listener).
TEST(SwayFocus, WindowEventsOfAnyShape) {
    const auto focus =
        swayWindowEventOf(R"({"change":"focus","container":{"id":9,"app_id":"foot","pid":7}})");
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->change, "focus");
    EXPECT_EQ(focus->id, 9);
    EXPECT_EQ(focus->window, (FocusedWindow{"", "foot", 7}));
    // A string id is read as 0, and a container without app_id or window properties gives no
    // window, yet the event itself is kept.
    const auto oddId = swayWindowEventOf(R"({"change":"close","container":{"id":"9"}})");
    ASSERT_TRUE(oddId);
    EXPECT_EQ(oddId->id, 0);
    EXPECT_EQ(oddId->window, std::nullopt);
    const auto notAnObject = swayWindowEventOf(R"({"change":"focus","container":[1]})");
    ASSERT_TRUE(notAnObject);
    EXPECT_EQ(notAnObject->window, std::nullopt);
    // Without a container there is no event; a top-level array is no event either.
    EXPECT_EQ(swayWindowEventOf(R"({"change":"focus"})"), std::nullopt);
    EXPECT_EQ(swayWindowEventOf("[]"), std::nullopt);
}

// Sway's messages cut from what arrives in pieces: a reply is taken past the events before it,
// which stay in order; bytes that are not sway's are dropped with what follows them.
TEST(SwayIpcFrames, RepliesPastEventsAndNothingAfterForeignBytes) {
    // Frames one message as sway's socket does: the "i3-ipc" magic, the payload length and the
    // type, each four bytes in host order, then the payload. For {"success":true} the length is
    // 16, so the frame is 6 + 4 + 4 + 16 = 30 bytes.
    const auto frame = [](std::uint32_t type, const std::string& payload) {
        std::string bytes = "i3-ipc";
        const auto size = std::uint32_t(payload.size());
        bytes.append(reinterpret_cast<const char*>(&size), 4);
        bytes.append(reinterpret_cast<const char*>(&type), 4);
        return bytes + payload;
    };
    SwayIpcFrames frames;
    const std::string replyFrame = frame(2, R"({"success":true})");
    const std::string stream =
        frame(SwayIpc::kWindowEvent, "e1") + replyFrame + frame(SwayIpc::kWindowEvent, "e2");
    // Index just past the reply frame's last byte.
    const std::size_t replyEnd = stream.find(replyFrame) + replyFrame.size();
    std::optional<std::string> reply;
    // Feeding one byte at a time tries every split point: the reply must appear exactly when its
    // last byte arrives, never before.
    for (std::size_t i = 0; i < stream.size(); ++i) {
        frames.append(&stream[i], 1);
        if (!reply)
            reply = frames.takeReply(2);
        EXPECT_EQ(reply.has_value(), i + 1 >= replyEnd) << "after byte " << i;
    }
    EXPECT_EQ(reply, R"({"success":true})");
    // A reply once taken is gone from the buffer.
    EXPECT_EQ(frames.takeReply(2), std::nullopt);
    // The events on both sides of the reply stay queued in arrival order.
    EXPECT_EQ(frames.takeNext()->payload, "e1");
    EXPECT_EQ(frames.takeNext()->payload, "e2");

    const std::string foreign = frame(SwayIpc::kWindowEvent, "e3") + "not sway at all, 28 bytes";
    frames.append(foreign.data(), foreign.size());
    EXPECT_EQ(frames.takeReply(2), std::nullopt);
    // The complete event ahead of the foreign bytes is still delivered.
    EXPECT_EQ(frames.takeNext()->payload, "e3") << "the whole event before the foreign bytes";
    EXPECT_EQ(frames.takeNext(), std::nullopt);
    // The foreign bytes and everything after them leave nothing buffered.
    EXPECT_EQ(frames.buffered(), 0u);
}

// A desktop that does not answer holds only the opening's thread: the constructor returns, no
// window has the focus meanwhile, and the fd wakes the loop once the source is there. An opening
// its owner left is dropped on its own thread.
TEST(FocusOpening, ADesktopThatDoesNotAnswerHoldsOnlyItsThread) {
    // A source that is always ready: its own eventfd, a fixed focused window, and a flag set when
    // it is destroyed, so the test can tell when and whether it was dropped.
    struct Fixed final : FocusSource {
        UniqueFd wake{::eventfd(0, EFD_CLOEXEC)};
        std::atomic<bool>* gone;
        explicit Fixed(std::atomic<bool>* g) : gone(g) {}
        ~Fixed() override { *gone = true; }
        int fd() const override { return wake.get(); }
        bool takeChange() override { return false; }
        std::optional<FocusedWindow> focused() override { return FocusedWindow{"foot", "foot", 7}; }
    };
    std::atomic<bool> gone = false;
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    // The factory runs on the opening's thread and blocks until answer is set, as a desktop that
    // has not answered would.
    auto opening = std::make_unique<FocusOpening>([answered, &gone] {
        answered.wait();
        return std::make_unique<Fixed>(&gone);
    });
    // While the factory waits, the constructor has already returned: nothing is settled, no window
    // has the focus and no change is reported.
    EXPECT_FALSE(opening->settled());
    EXPECT_EQ(opening->focused(), std::nullopt);
    EXPECT_FALSE(opening->takeChange());
    answer.set_value();
    // The opening's own fd is polled; it must wake once the factory returns a source.
    pollfd ready{opening->fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 60000), 1);
    // The first take after settling reports the switch itself as a change, so the loop asks for
    // the focus again.
    EXPECT_TRUE(opening->takeChange());
    EXPECT_EQ(opening->focused(), (FocusedWindow{"foot", "foot", 7}));
    // Once settled, the opening hands out the source's fd, so the loop's poll must read fd() anew
    // after each change.
    EXPECT_NE(opening->fd(), ready.fd) << "the source's own fd from now on";
    // Destroying a settled opening destroys its source with it.
    opening.reset();
    EXPECT_TRUE(gone);

    std::promise<void> late;
    std::shared_future<void> lateAnswer = late.get_future().share();
    gone = false;
    opening = std::make_unique<FocusOpening>([lateAnswer, &gone] {
        lateAnswer.wait();
        return std::make_unique<Fixed>(&gone);
    });
    // Must not wait for the factory; the source produced afterwards belongs to nobody.
    opening.reset(); // returns while the desktop has not answered
    late.set_value();
    // The late source is dropped on the opening's thread once the factory returns, so the flag is
    // polled for up to a minute instead of checked at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!gone && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(gone) << "the late source was kept";
}

TEST(SwayFocus, NoSocketNoSource) {
    EXPECT_EQ(openSwayFocus("/nonexistent/sway.sock"), nullptr);
    EXPECT_EQ(openSwayFocus(""), nullptr);
    // Beyond an empty or missing path, a 200-character path cannot fit a Unix socket address, and
    // gives no source either.
    EXPECT_EQ(openSwayFocus(std::string(200, 'x')), nullptr);
}

// KWin drops a script it cannot read, or an empty one, without a word: such a copy is passed
// over for the next folder, and with none left nothing follows the focus, and it is said.
TEST(KwinFocusScript, TheFirstCopyKWinCanRunAndNoneIsNoFocusSource) {
    test::TempDir dir;
    // Each root keeps its copy at kwin/zantor-focus.js beneath it.
    const auto script = [&](const char* root) {
        return dir.file(root) + "/kwin/zantor-focus.js";
    };
    // A directory where the script should be: a copy KWin cannot read.
    std::filesystem::create_directories(script("folder"));
    test::writeFile(script("empty"), "");
    test::writeFile(script("good"), "report();\n");
    test::writeFile(script("later"), "report();\n");
    // Missing, a directory and an empty file: the three kinds of copy that are passed over.
    const std::vector<std::string> broken{dir.file("missing"), dir.file("folder"),
                                          dir.file("empty")};

    std::vector<std::string> roots = broken;
    roots.push_back(dir.file("good"));
    roots.push_back(dir.file("later"));
    // The first usable root wins; "later" is never reached.
    EXPECT_EQ(kwinFocusScript(roots), script("good"));
    EXPECT_EQ(kwinFocusScript(broken), std::nullopt);
    // No roots at all is the same as no usable copy.
    EXPECT_EQ(kwinFocusScript({}), std::nullopt);

    const SessionKind plasma{kPlasma, true, {}};
    // The opening, on a thread of its own, ends with nothing to follow.
    const test::SettledFocus opening = test::openSettledFocus(plasma, broken);
    ASSERT_TRUE(opening.settled) << "the opening never ended";
    EXPECT_EQ(opening.opened, nullptr);
    EXPECT_EQ(opening.described.how, kNoFocusSource);
    const FocusFollowing none = describeFocusFollowing(plasma, broken);
    EXPECT_EQ(none.how, "no focus source: following running programs");
    // The advice names the broken copies, so the user can see which files to repair.
    EXPECT_NE(none.advice.find(dir.file("empty")), std::string::npos) << none.advice;
    EXPECT_EQ(describeFocusFollowing(plasma, roots).how, "a KWin script the program loads");
}

// A /proc of the test's own.
class FakeProc {
public:
    // comm gets a trailing newline, as the kernel writes it; the exe link is made only when given,
    // and its target need not exist.
    void add(int pid, const std::string& comm, const std::string& exe = {}) {
        const std::string d = dir_.file(std::to_string(pid));
        std::filesystem::create_directories(d);
        test::writeFile(d + "/comm", comm + "\n");
        if (!exe.empty())
            std::filesystem::create_symlink(exe, d + "/exe");
    }
    // NUL-separated, as the kernel shows them.
    void details(int pid, std::string_view cmdline, std::string_view environ) {
        const std::string d = dir_.file(std::to_string(pid));
        test::writeFile(d + "/cmdline", cmdline);
        test::writeFile(d + "/environ", environ);
    }
    // Rewrites comm alone, as a program that runs another in its own place would.
    void rename(int pid, const std::string& comm) {
        test::writeFile(dir_.file(std::to_string(pid)) + "/comm", comm + "\n");
    }
    void end(int pid) { std::filesystem::remove_all(dir_.file(std::to_string(pid))); }
    std::string root() const { return dir_.path(); }

private:
    test::TempDir dir_;
};

// Flattens each process to "pid:name:executable", so a whole table compares in one expectation.
std::vector<std::string> namesOf(const ProcessTable& table) {
    std::vector<std::string> names;
    for (const RunningProcess& p : table.processes())
        names.push_back(std::to_string(p.pid) + ":" + p.name + ":" + p.executable);
    return names;
}

TEST(ProcessTable, ReadsWhatIsNewAndDropsWhatEnded) {
    FakeProc proc;
    proc.add(30, "bash", "/usr/bin/bash");
    proc.add(7, "game", "/opt/game/game.x86_64 (deleted)");
    // The test's own pid is there, yet only 2 are seen: the table leaves out its own process.
    proc.add(::getpid(), "self");
    ProcessTable table(proc.root());
    EXPECT_EQ(table.refresh().seen.size(), 2u);
    // Listed by pid, 7 before 30; executable is the link target's last component, with the "
    // (deleted)" suffix removed.
    EXPECT_EQ(namesOf(table), (std::vector<std::string>{"7:game:game.x86_64", "30:bash:bash"}));
    EXPECT_FALSE(table.refresh().any()) << "nothing came or went";

    proc.add(12, "steam");
    proc.end(30);
    const auto changes = table.refresh();
    ASSERT_EQ(changes.seen.size(), 1u);
    EXPECT_EQ(changes.seen[0].name, "steam");
    EXPECT_EQ(changes.gone, std::vector<int>{30});
    // 12 has no exe link, so its executable is empty; 30 has left the list.
    EXPECT_EQ(namesOf(table), (std::vector<std::string>{"7:game:game.x86_64", "12:steam:"}));
}

TEST(ProcessTable, AProgramRunInPlaceIsSeenYoungAtOnceAndOldWithinTheRereadRound) {
    FakeProc proc;
    proc.add(100, "old");
    ProcessTable table(proc.root());
    // After the first sight, kYoungScans more scans make the process old.
    ASSERT_TRUE(table.refresh().any());
    for (unsigned i = 0; i < ProcessTable::kYoungScans; ++i)
        table.refresh();
    // Old now: a new program in its place is not read at once, only in the round.
    proc.rename(100, "game");
    int scans = 0;
    bool seen = false;
    // An old process is reread only within kRereadEvery scans, so the rename is looked for at most
    // that many times.
    while (!seen && scans < int(ProcessTable::kRereadEvery)) {
        ++scans;
        seen = table.refresh().any();
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(table.processes().front().name, "game");

    proc.add(200, "launcher");
    ASSERT_TRUE(table.refresh().any());
    // A young process is still reread at every scan, so an exec right after start is seen at once.
    proc.rename(200, "game2"); // the launcher's exec, right after it started
    EXPECT_TRUE(table.refresh().any());
    EXPECT_EQ(table.processes().back().name, "game2");
}

TEST(ProcessTable, WindowsProgramsByArgv0AndGamesByTheirEnvironment) {
    using namespace std::literals;
    // The s suffix keeps the trailing NUL the kernel puts after each argument.
    const std::string windowsPath = "Z:\\games\\Cyberpunk 2077\\bin\\x64\\Cyberpunk2077.exe\0"s;
    FakeProc proc;
    // comm is cut at 15 characters by the kernel, so the full name has to come from argv[0].
    proc.add(10, "Cyberpunk2077.e", "/opt/proton/bin/wine64-preloader"); // cut, under the loader
    // SteamAppId and SteamGameId carry the same number, and only one steam key comes of it.
    proc.details(10, windowsPath, "HOME=/home/u\0SteamAppId=1091500\0SteamGameId=1091500\0"sv);
    proc.add(11, "eldenring.exe", "/opt/proton/bin/wine64"); // whole, under the loader
    proc.details(11, "C:/Games/ELDEN RING/Game/eldenring.exe\0"sv, "SteamGameId=1245620\0"sv);
    proc.add(12, "gnome-calculato", "/usr/bin/gnome-calculator"); // cut: argv[0] says more
    // argv[0] gives the full name, but SteamAppId=0 makes no key.
    proc.details(12, "/usr/bin/gnome-calculator\0--mode\0"sv, "SteamAppId=0\0"sv);
    proc.add(13, "bash", "/usr/bin/bash"); // neither: its argv[0] is not looked at
    // A non-numeric id and an empty one give no keys; comm is not cut and no loader runs, so
    // argv[0] is left alone.
    proc.details(13, "/tmp/other-name\0"sv, "SteamAppId=12a\0SteamGameId=\0"sv);
    proc.add(14, "bg3", "/games/bg3");
    // The last SteamAppId has no closing NUL, as in a cut read, and is dropped; the ids before it
    // are kept in order and WINEPREFIX gives the prefix.
    proc.details(14, "bg3\0"sv,
                 "SteamAppId=1086940\0WINEPREFIX=/p\0SteamGameId=77\0SteamAppId=1"sv); // cut
    ProcessTable table(proc.root());
    table.refresh();
    std::vector<std::string> read;
    for (const RunningProcess& p : table.processes()) {
        std::string keys;
        for (const std::string& key : p.gameKeys)
            keys += key + ";";
        read.push_back(p.name + "|" + p.commandName + "|" + p.commandPath + "|" + keys + "|" +
                       p.winePrefix);
    }
    EXPECT_EQ(
        read,
        (std::vector<std::string>{
            "Cyberpunk2077.e|Cyberpunk2077.exe|" + windowsPath.substr(0, windowsPath.size() - 1) +
                "|steam:1091500;|",
            "eldenring.exe|eldenring.exe|C:/Games/ELDEN RING/Game/eldenring.exe|steam:1245620;|",
            "gnome-calculato|gnome-calculator|/usr/bin/gnome-calculator||",
            "bash||||",
            "bg3|||steam:1086940;steam:77;|/p",
        }));
    // executablePath keeps the loader's full path, where executable keeps only its last component.
    EXPECT_EQ(table.processes().front().executablePath, "/opt/proton/bin/wine64-preloader");

    // Old now: the rereads look at the names only, not at the environment again.
    for (unsigned i = 0; i < ProcessTable::kYoungScans; ++i)
        table.refresh();
    // The new environment is not read: an old process with its name unchanged is not read whole
    // again.
    proc.details(14, "bg3\0"sv, "SteamAppId=5\0"sv);
    for (unsigned i = 0; i < ProcessTable::kRereadEvery; ++i)
        EXPECT_FALSE(table.refresh().any());
    EXPECT_EQ(table.processes().back().gameKeys,
              (std::vector<std::string>{"steam:1086940", "steam:77"}));
    // Another program in its place is read whole.
    proc.rename(14, "bg3_dx11");
    bool seen = false;
    for (unsigned i = 0; i < ProcessTable::kRereadEvery && !seen; ++i)
        seen = table.refresh().any();
    EXPECT_TRUE(seen);
    EXPECT_EQ(table.processes().back().gameKeys, std::vector<std::string>{"steam:5"});
}

TEST(ProcessTable, OtherUsersProcessesDoNotCount) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    FakeProc proc;
    proc.add(5, "mine");
    proc.add(6, "theirs");
    // User 65534 now owns the folder, and the table lists only processes of its own user.
    ASSERT_EQ(::chown((proc.root() + "/6").c_str(), 65534, 65534), 0);
    ProcessTable table(proc.root());
    table.refresh();
    ASSERT_EQ(table.processes().size(), 1u);
    EXPECT_EQ(table.processes().front().name, "mine");
}

TEST(ProcessTable, AMissingProcFolderIsNoProcesses) {
    // A missing /proc folder gives an empty table rather than an error.
    ProcessTable table("/nonexistent/proc");
    EXPECT_FALSE(table.refresh().any());
    EXPECT_TRUE(table.processes().empty());
}

// On the real /proc a scan lists only what came since the last one: a new process is still seen
// at once, and the end of a watched one at the next scan, that of another within the full
// listing's round.
TEST(ProcessTable, OnTheRealProcNewProcessesAndWatchedEndsAreSeenAtOnce) {
    ProcessTable table;
    table.refresh();
    const auto spawn = [] {
        pid_t pid = 0;
        char sleep[] = "sleep", seconds[] = "60";
        char* argv[] = {sleep, seconds, nullptr};
        // The child gets this process's environment and runs sleep for 60 seconds, far past the
        // test.
        EXPECT_EQ(::posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, environ), 0);
        return pid;
    };
    // Killing and then reaping the child makes its /proc entry go away; an unreaped child would
    // stay listed.
    const auto end = [](pid_t pid) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    };
    const auto has = [](const std::vector<RunningProcess>& list, pid_t pid) {
        return std::any_of(list.begin(), list.end(),
                           [&](const RunningProcess& p) { return p.pid == pid; });
    };
    const auto gone = [](const ProcessTable::Changes& changes, pid_t pid) {
        return std::find(changes.gone.begin(), changes.gone.end(), pid) != changes.gone.end();
    };
    const pid_t watched = spawn(), other = spawn();
    const auto changes = table.refresh();
    EXPECT_TRUE(has(changes.seen, watched) && has(changes.seen, other));
    EXPECT_TRUE(has(table.processes(), watched));
    // Watched processes are checked at every scan, so this end shows up at the very next refresh.
    table.watch(watched);
    end(watched);
    end(other);
    const auto next = table.refresh();
    EXPECT_TRUE(gone(next, watched));
    bool otherGone = gone(next, other);
    // An unwatched end shows only when the full listing comes round, within kFullListingEvery
    // scans.
    for (unsigned scan = 0; scan < ProcessTable::kFullListingEvery && !otherGone; ++scan)
        otherGone = gone(table.refresh(), other);
    EXPECT_TRUE(otherGone);
    EXPECT_FALSE(has(table.processes(), other));
}

} // namespace
} // namespace zantor
