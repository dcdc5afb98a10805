// zantorctl doctor as the user reads it, on a home and XDG folders of the test's own, with a
// session bus of its own holding stand-ins for the tray host and the notification server.
#include "cli_test_home.h"

#include "platform/files/private_folder.h"
#include "support/doctor_lines.h"
#include "support/fake_programs.h"
#include "support/private_bus.h"
#include "support/running_zantorctl.h"
#include "support/stand_in_service.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

namespace zantor::cli {
namespace {

using zantor::test::ScopedEnv;
using zantor::test::TempDir;
using zantor::test::writeFile;
namespace fs = std::filesystem;

// Answers only GetServerInformation, with four strings; any other call returns nullptr. Doctor's
// line shows the first and third of them: "StandIn 1.0".
DBusMessage* notificationServer(DBusMessage* call) {
    if (!dbus_message_is_method_call(call, "org.freedesktop.Notifications", "GetServerInformation"))
        return nullptr;
    DBusMessage* reply = dbus_message_new_method_return(call);
    const char* words[] = {"StandIn", "zantor tests", "1.0", "1.2"};
    for (const char* word : words)
        dbus_message_append_args(reply, DBUS_TYPE_STRING, &word, DBUS_TYPE_INVALID);
    return reply;
}

// A watcher with a host registered: IsStatusNotifierHostRegistered is true.
DBusMessage* trayWatcher(DBusMessage* call) {
    if (!dbus_message_is_method_call(call, DBUS_INTERFACE_PROPERTIES, "Get"))
        return nullptr;
    DBusMessage* reply = dbus_message_new_method_return(call);
    DBusMessageIter args, variant;
    dbus_message_iter_init_append(reply, &args);
    dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, "b", &variant);
    const dbus_bool_t yes = TRUE;
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &yes);
    dbus_message_iter_close_container(&args, &variant);
    return reply;
}

// Each test gets its own XDG tree and session bus, and no display or system bus, so doctor's
// verdicts depend on this fixture alone and not on the machine it runs on.
class DoctorTest : public test::CliHome {
protected:
    void SetUp() override {
        CliHome::SetUp();
        if (bus_.address().empty())
            GTEST_SKIP() << "no dbus-daemon (Debian: dbus-daemon)";
        ::mkdir(xdg_.file("run").c_str(), 0700);
        // The home as every start of an installed program leaves it.
        makePrivate(home.path());
    }

    // zantorctl --home HOME --simulate doctor [--json]
    int doctor(bool json = false) {
        return run(json ? Arguments{"--simulate", "doctor", "--json"}
                        : Arguments{"--simulate", "doctor"});
    }
    std::string lineOf(const std::string& check) const {
        return zantor::test::doctorLineOf(out.str(), check);
    }
    // Does what enabling the unit leaves on disk: the unit file under XDG_DATA_HOME and a symlink
    // to it in TARGET.wants under XDG_CONFIG_HOME.
    void enableUnitUnder(const std::string& target) {
        const std::string unit = xdg_.file("data/systemd/user/zantor-listen.service");
        writeFile(unit, "[Service]\nExecStart=/usr/bin/zantorctl listen\n\n[Install]\n"
                        "WantedBy=default.target\nAlso=zantor-listen-display.service\n");
        const std::string wants = xdg_.file("config/systemd/user/" + target + ".wants");
        fs::create_directories(wants);
        fs::create_symlink(unit, wants + "/zantor-listen.service");
    }

    // Declared before the ScopedEnv members because members are built in declaration order, and
    // each of those takes a path from xdg_.
    TempDir xdg_;
    ScopedEnv home_{"HOME", xdg_.file("home")};
    ScopedEnv config_{"XDG_CONFIG_HOME", xdg_.file("config")};
    ScopedEnv data_{"XDG_DATA_HOME", xdg_.file("data")};
    ScopedEnv dataDirs_{"XDG_DATA_DIRS", xdg_.file("shared")};
    ScopedEnv runtime_{"XDG_RUNTIME_DIR", xdg_.file("run")};
    // No display and no desktop of the machine's; rtkit on a system bus that is not there.
    ScopedEnv display_{"DISPLAY", ""};
    ScopedEnv wayland_{"WAYLAND_DISPLAY", ""};
    ScopedEnv desktop_{"XDG_CURRENT_DESKTOP", ""};
    // The path is never created, so anything that asks the system bus, such as rtkit, finds no bus
    // there.
    ScopedEnv systemBus_{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + xdg_.file("no-system-bus")};
    zantor::test::PrivateBus bus_;
};

TEST_F(DoctorTest, AllIsWellWithTheSimulatedMouseListenAndTheDesktopServices) {
    zantor::test::StandInService notifications(bus_.address(), "org.freedesktop.Notifications",
                                               notificationServer);
    zantor::test::StandInService watcher(bus_.address(), "org.kde.StatusNotifierWatcher",
                                         trayWatcher);
    enableUnitUnder("default.target");
    zantor::test::RunningZantorctl listen(
        {"--home", home.path(), "--simulate", "listen"},
        {.environment = {"DBUS_SESSION_BUS_ADDRESS=" + bus_.address()}});
    // Listen holds the buttons once it says it listens.
    ASSERT_TRUE(listen.readUntil("Ctrl+C ends", zantor::test::RunningZantorctl::Clock::now() +
                                                    std::chrono::seconds(20)))
        << listen.said();

    EXPECT_EQ(doctor(), kExitOk) << out.str() << err.str();
    // The buttons line names the pid of the listen started above.
    const std::string pid = std::to_string(listen.pid());
    // clang-format off
    const std::vector<std::pair<std::string, std::string>> expected{
        {"mouse", "ok    mouse: the simulated mouse found; it opens"},
        {"udev rule", "ok    udev rule: the simulated mouse needs none"},
        {"buttons", "ok    buttons: zantorctl listen (pid " + pid + ") carries out the host-side "
                    "buttons (media keys, macros, program starts)"},
        {"user unit", "ok    user unit: zantor-listen.service is enabled by you (default.target): "
                      "every login starts listen"},
        {"tray", "ok    tray: a StatusNotifier host shows the window's tray icon"},
        {"notifications", "ok    notifications: StandIn 1.0 shows DPI and profile changes"},
        {"data home", "ok    data home: " + home.path() + " is yours alone"},
        {"config.ini", "ok    config.ini: " + home.file("skins/config/config.ini") +
                       " holds five whole configurations"},
        {"macro libraries", "ok    macro libraries: Macro_EN.dat and Macro_CN.dat are whole"},
    };
    // clang-format on
    for (const auto& [check, line] : expected)
        EXPECT_EQ(lineOf(check), line) << out.str();
    // Without a display nothing follows the focus: a warning, which stands in nobody's way.
    EXPECT_TRUE(lineOf("focus").starts_with("warn  focus: no focus source")) << out.str();
    // Finds the start of the last line by searching back for a newline from before the final one;
    // that line must begin "all is well; ".
    EXPECT_TRUE(out.str().ends_with("\n") &&
                out.str()
                    .substr(out.str().rfind('\n', out.str().size() - 2) + 1)
                    .starts_with("all is well; "))
        << out.str();

    EXPECT_EQ(doctor(true), kExitOk);
    const auto json = nlohmann::json::parse(out.str());
    EXPECT_EQ(json["ok"], true);
    EXPECT_EQ(json["failures"], 0);
    std::vector<std::string> checks;
    for (const auto& check : json["checks"]) {
        checks.push_back(check["check"]);
        EXPECT_NE(check["verdict"], "failure") << check.dump();
    }
    // The JSON lists every check, in this order, including those the text test above does not look
    // at.
    EXPECT_EQ(checks,
              (std::vector<std::string>{"mouse", "udev rule", "buttons", "user unit", "focus",
                                        "tray", "notifications", "real time", "pointer settings",
                                        "data home", "config.ini", "macro libraries", "history"}));
}

TEST_F(DoctorTest, NamesTheCommandThatMovesAUnitLeftUnderTheOldTarget) {
    // A unit enabled under graphical-session.target fails the check, and the mend is a reenable;
    // with no listen running the buttons check only warns.
    enableUnitUnder("graphical-session.target");
    EXPECT_EQ(doctor(), kExitError) << out.str();
    EXPECT_EQ(lineOf("user unit"),
              "FAIL  user unit: zantor-listen.service is enabled by you under "
              "graphical-session.target, where 0.1.0 put it, not under default.target: logins "
              "on a console or sway never start listen\n"
              "      mend: systemctl --user reenable zantor-listen.service")
        << out.str();
    // Nothing carries out the buttons now; the unit's start is offered.
    EXPECT_EQ(lineOf("buttons"),
              "warn  buttons: nothing carries out the host-side buttons (media keys, macros, "
              "program starts) now: neither the window nor zantorctl listen runs\n"
              "      mend: systemctl --user start zantor-listen.service");
    // The summary counts the single failure.
    EXPECT_TRUE(out.str().ends_with("\n") &&
                out.str().find("\n1 thing stands in the way") != std::string::npos)
        << out.str();

    EXPECT_EQ(doctor(true), kExitError);
    const auto json = nlohmann::json::parse(out.str());
    EXPECT_EQ(json["ok"], false);
    for (const auto& check : json["checks"])
        if (check["check"] == "user unit") {
            EXPECT_EQ(check["verdict"], "failure");
            EXPECT_EQ(check["mend"], "systemctl --user reenable zantor-listen.service");
        }
}

// Opening the home to others fails the data home check; running the mend the line names, through
// the shell as a user would, makes the check pass again.
TEST_F(DoctorTest, AHomeOthersCanReadStandsInTheWayUntilTheMendIsRun) {
    ::chmod(home.path().c_str(), 0755);
    ::chmod(home.file("skins/config/config.ini").c_str(), 0644);
    EXPECT_EQ(doctor(), kExitError);
    const std::string line = lineOf("data home");
    EXPECT_TRUE(line.starts_with("FAIL  data home: " + home.path() + " is open to other users (" +
                                 home.path()))
        << line;
    EXPECT_NE(line.find("its settings and recorded keystrokes are theirs to read"),
              std::string::npos);
    const std::string mend = "chmod -R go-rwx " + home.path();
    ASSERT_TRUE(line.ends_with("\n      mend: " + mend)) << line;

    ASSERT_EQ(std::system(mend.c_str()), 0);
    doctor();
    EXPECT_EQ(lineOf("data home"), "ok    data home: " + home.path() + " is yours alone");
}

TEST_F(DoctorTest, ADamagedConfigIniIsNamedWithTheVersionThatBringsItBack) {
    ASSERT_EQ(run({"set", "dpi", "2", "800"}), kExitOk) << err.str();
    // A configuration section gone (a file cut by another program, say).
    std::string text = configFile();
    const auto start = text.find("[Config3]");
    ASSERT_NE(start, std::string::npos);
    // Removes everything from the [Config3] header up to the [Config4] header.
    text.erase(start, text.find("[Config4]") - start);
    writeFile(home.file("skins/config/config.ini"), text);
    // Makes the home private again after the rewrite, so config.ini is the check under test.
    makePrivate(home.path());

    EXPECT_EQ(doctor(), kExitError);
    const std::string line = lineOf("config.ini");
    const std::string expected = "FAIL  config.ini: " + home.file("skins/config/config.ini") +
                                 " holds no configuration 3 (no [Config3] section)\n"
                                 "      mend: zantorctl --home " +
                                 home.path() + " restore ";
    ASSERT_TRUE(line.starts_with(expected)) << line;

    // The mend as the user types it.
    const std::string number = line.substr(expected.size());
    ASSERT_EQ(run({"restore", number}), kExitOk) << err.str();
    doctor();
    EXPECT_TRUE(lineOf("config.ini").starts_with("ok    config.ini: ")) << out.str();
}

TEST_F(DoctorTest, AHungPointerHelperCostsItsDeadlineAndIsNamed) {
    // A gsettings that sleeps for a minute; with GNOME as the desktop doctor asks it and must name
    // it as not answering, as a warning that still leaves the exit status ok.
    zantor::test::FakePrograms programs;
    programs.add("gsettings", "exec sleep 60");
    ScopedEnv gnome("XDG_CURRENT_DESKTOP", "GNOME");
    EXPECT_EQ(doctor(), kExitOk) << out.str();
    const std::string line = lineOf("pointer settings");
    EXPECT_TRUE(line.starts_with("warn  pointer settings: ")) << line;
    EXPECT_NE(line.find("gsettings"), std::string::npos) << line;
    EXPECT_NE(line.find("did not answer"), std::string::npos) << line;
    EXPECT_NE(line.find("a push leaves the desktop's pointer speed as it is"), std::string::npos)
        << line;
}

} // namespace
} // namespace zantor::cli
