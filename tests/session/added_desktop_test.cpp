// A desktop added as one row, in this test only, as CONTRIBUTING's recipe adds one: every place
// that asks about the desktop finds it through the row. Its XDG_CURRENT_DESKTOP words and its
// socket name it, messages call it by its name, its focus source is opened, described and
// checked by the doctor, its settings backend takes the pointer settings, and its row says
// whether its compositor minimises.
#include "platform/desktop/desktop_table.h"
#include "platform/desktop/focus/session_focus.h"
#include "platform/desktop/session_kind.h"
#include "platform/desktop/settings/file_settings.h"
#include "platform/desktop/settings/session_desktop_settings.h"
#include "platform/unique_fd.h"
#include "session/doctor_checks.h"

#include "support/fake_programs.h"
#include "support/settled_focus.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/eventfd.h>

namespace zantor {
namespace {

const FocusedWindow kItsWindow{"", "made-up-window", 42};

// What its compositor reports: one focused window, there from the start.
class MadeUpFocus final : public FocusSource {
public:
    int fd() const override { return wake_.get(); }
    bool takeChange() override { return false; }
    std::optional<FocusedWindow> focused() override { return kItsWindow; }

private:
    UniqueFd wake_{::eventfd(0, EFD_CLOEXEC)};
};

std::unique_ptr<FocusSource> openMadeUpFocus(const SessionKind& /*session*/,
                                             const std::vector<std::string>& /*dataRoots*/) {
    return std::make_unique<MadeUpFocus>();
}

// Says which login and data it was asked about, so that a test sees what reached it.
FocusFollowing describeMadeUpFocus(const SessionKind& session,
                                   const std::vector<std::string>& dataRoots) {
    return {"the made-up compositor's window list at " + session.socket,
            dataRoots.empty() ? "" : "install its plug-in into " + dataRoots.front()};
}

FocusCheck checkMadeUpFocus(const SessionKind& session, const std::vector<std::string>&,
                            int timeoutMs) {
    return {true,
            "the made-up compositor at " + session.socket + " answered within " +
                std::to_string(timeoutMs) + " ms",
            "made-up-ctl restart"};
}

class MadeUpSettings final : public FileSettings {
public:
    using FileSettings::FileSettings;
};

SettingsChoice chooseMadeUpSettings(const SessionKind& session, const std::string& settingsFile) {
    if (session.socket.empty())
        return {nullptr, "made-up-ctl has no socket"};
    return {std::make_unique<MadeUpSettings>(settingsFile), "made-up-ctl at " + session.socket};
}

constexpr DesktopFocus kMadeUpFocus{openMadeUpFocus, describeMadeUpFocus, checkMadeUpFocus};
constexpr DesktopFocus kMadeUpFocusDescribedOnly{openMadeUpFocus, describeMadeUpFocus, nullptr};

constexpr Desktop kMadeUp{.name = "Made-up",
                          .xdgWords = "MadeUp:MADEUP",
                          .socketVariable = "MADEUPSOCK",
                          .waylandOnly = false,
                          .minimisesOnWayland = true,
                          .focus = &kMadeUpFocus,
                          .settings = chooseMadeUpSettings};

// The shipped rows and the made-up one, as the table would be with its row added.
class AddedDesktop : public ::testing::Test {
protected:
    AddedDesktop() : table_(knownDesktops().begin(), knownDesktops().end()) {
        table_.push_back(kMadeUp);
    }
    const Desktop* madeUp() const { return &table_.back(); }
    SessionKind kindFrom(const std::map<std::string, std::string>& env) const {
        return sessionKind(
            [&](const char* name) -> const char* {
                const auto it = env.find(name);
                return it == env.end() ? nullptr : it->second.c_str();
            },
            table_);
    }

    std::vector<Desktop> table_;
};

TEST_F(AddedDesktop, ItsWordsOrItsSocketNameIt) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::string_view desktop; // the row's name
        std::string socket;
        std::string described;
    };
    // clang-format off
    const Case cases[] = {
        {"its second word, after a word nobody has", {{"XDG_CURRENT_DESKTOP", "ubuntu:MADEUP"},
         {"WAYLAND_DISPLAY", "w"}}, "Made-up", "", "Made-up on Wayland"},
        {"its first word, with its socket", {{"XDG_CURRENT_DESKTOP", "MadeUp"},
         {"MADEUPSOCK", "/run/m"}}, "Made-up", "/run/m", "Made-up on X11"},
        {"its socket alone", {{"MADEUPSOCK", "/run/m"}, {"WAYLAND_DISPLAY", "w"}},
         "Made-up", "/run/m", "Made-up on Wayland"},
        {"the first entry that a row has wins", {{"XDG_CURRENT_DESKTOP", "MADEUP:GNOME"}},
         "Made-up", "", "Made-up on X11"},
        {"its socket left in another login", {{"XDG_CURRENT_DESKTOP", "GNOME"},
         {"MADEUPSOCK", "/run/m"}}, "GNOME", "", "GNOME on X11"},
        {"the shipped rows still there", {{"SWAYSOCK", "/s"}, {"WAYLAND_DISPLAY", "w"}},
         "sway", "/s", "sway"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SessionKind kind = kindFrom(c.env);
        EXPECT_EQ(kind.desktop->name, c.desktop);
        EXPECT_EQ(kind.socket, c.socket);
        EXPECT_EQ(describeSession(kind), c.described);
    }
    EXPECT_EQ(kindFrom({{"XDG_CURRENT_DESKTOP", "MADEUP"}}).desktop, madeUp());
    // The program itself does not know it.
    const SessionKind shipped = sessionKind([](const char* name) -> const char* {
        return std::string_view(name) == "XDG_CURRENT_DESKTOP" ? "MADEUP" : nullptr;
    });
    EXPECT_EQ(shipped.desktop, &otherDesktop());
    EXPECT_EQ(desktopNamed("MADEUP"), nullptr);
}

TEST_F(AddedDesktop, ItsFocusSourceIsOpenedDescribedAndChecked) {
    const SessionKind kind{madeUp(), true, "/run/m"};
    const test::SettledFocus focus = test::openSettledFocus(kind, {"/data"});
    ASSERT_TRUE(focus.settled) << "the opening never ended";
    EXPECT_NE(focus.opened, nullptr);
    EXPECT_EQ(focus.opening->focused(), kItsWindow);
    EXPECT_EQ(focus.described.how, "the made-up compositor's window list at /run/m");
    EXPECT_EQ(focus.described.advice, "install its plug-in into /data");

    // The doctor asks the row's own check, with its patience.
    session::DoctorSubject subject;
    subject.kind = kind;
    subject.patience = std::chrono::milliseconds(1500);
    const auto found = session::checkFocus(subject);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].grade, session::DoctorGrade::Ok);
    EXPECT_EQ(found[0].line, "the made-up compositor at /run/m answered within 1500 ms");
    EXPECT_EQ(found[0].mend, "made-up-ctl restart");

    // A row without a check of its own: the doctor goes by the description, whose advice makes
    // it a warning.
    Desktop describedOnly = kMadeUp;
    describedOnly.focus = &kMadeUpFocusDescribedOnly;
    subject.kind.desktop = &describedOnly;
    subject.paths.exeDir = "/home-of-test";
    const auto warned = session::checkFocus(subject);
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].grade, session::DoctorGrade::Warning);
    EXPECT_EQ(warned[0].line,
              "the made-up compositor's window list at /run/m: install its plug-in into "
              "/home-of-test");
}

// On X11 the window manager's active window is followed, whatever the desktop.
TEST_F(AddedDesktop, OnX11ItsRowIsNotAsked) {
    test::ScopedEnv noDisplay("DISPLAY", "");
    const FocusFollowing x11 = describeFocusFollowing({madeUp(), false, "/run/m"}, {"/data"});
    EXPECT_EQ(x11.how, kNoFocusSource);
    EXPECT_NE(x11.advice.find("this session has no display"), std::string::npos) << x11.advice;
}

// A row that leaves its focus and settings out gets what any other desktop gets.
TEST_F(AddedDesktop, WithoutWaysOfItsOwnItIsTreatedAsAnyOtherDesktop) {
    test::ScopedEnv noDisplay("DISPLAY", "");
    test::ScopedEnv noCompositor("WAYLAND_DISPLAY", "wayland-zantor-none");
    Desktop bare = kMadeUp;
    bare.focus = nullptr;
    bare.settings = nullptr;
    const SessionKind kind{&bare, true, "/run/m"};
    const FocusFollowing focus = describeFocusFollowing(kind, {});
    EXPECT_EQ(focus.how, kNoFocusSource);
    EXPECT_NE(focus.advice.find("this session has no display"), std::string::npos) << focus.advice;
    test::TempDir dir;
    std::string where;
    makeSessionDesktopSettings(kind, dir.file("desktop.ini"), &where);
    EXPECT_EQ(where, "the per-user file " + dir.file("desktop.ini") +
                         " only (this Wayland desktop has no known place for them)");
}

TEST_F(AddedDesktop, ItsSettingsBackendTakesThePointerSettings) {
    test::TempDir dir;
    const std::string file = dir.file("desktop.ini");
    std::string where;
    const auto settings = makeSessionDesktopSettings({madeUp(), true, "/run/m"}, file, &where);
    EXPECT_EQ(where, "made-up-ctl at /run/m");
    EXPECT_NE(dynamic_cast<MadeUpSettings*>(settings.get()), nullptr);

    // It declines without its socket: the per-user file keeps them, and the reason is given.
    const auto fileOnly = makeSessionDesktopSettings({madeUp(), true, ""}, file, &where);
    EXPECT_EQ(where, "the per-user file " + file + " only (made-up-ctl has no socket)");
    EXPECT_EQ(dynamic_cast<MadeUpSettings*>(fileOnly.get()), nullptr);
    ASSERT_TRUE(fileOnly->setPointerSpeed(12));
    EXPECT_EQ(test::readFile(file), "[Mouse]\nSpeed=12\n");
}

TEST_F(AddedDesktop, ItsRowSaysWhetherItsCompositorMinimises) {
    Desktop ignoresMinimise = kMadeUp;
    ignoresMinimise.minimisesOnWayland = false;
    struct Case {
        const Desktop* desktop;
        bool waylandWindow, minimises;
    };
    const Case cases[] = {
        {madeUp(), true, true},
        {&ignoresMinimise, true, false},
        {&ignoresMinimise, false, true}, // under XWayland, its window manager's rules
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.desktop->name) + (c.waylandWindow ? " Wayland" : " X11") +
                     (c.desktop->minimisesOnWayland ? ", minimising" : ""));
        EXPECT_EQ(minimisesWindows({c.desktop, true, ""}, c.waylandWindow), c.minimises);
    }
}

} // namespace
} // namespace zantor
