#include "session/auto_profile_service.h"

#include "support/spawned_process.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <unistd.h>

namespace zantor::session {
namespace {

using namespace std::chrono_literals;
using Switch = AutoProfileSwitch::Switch;

// A real process with a name of its own, so /proc/PID/comm and the executable's base name are
// that name.
class NamedProcess : public test::SpawnedProcess {
public:
    NamedProcess(const test::TempDir& dir, const std::string& name)
        : SpawnedProcess(ZANTOR_WINE_LIKE, dir.file(name), dir.file(name)) {}
};

// A process started as Wine starts a Windows program: a copy of the loader started with the
// Windows path as argv[0], which names itself after it (the kernel cuts the name to 15 bytes).
class WineLikeProcess : public test::SpawnedProcess {
public:
    WineLikeProcess(const test::TempDir& dir, const std::string& loader,
                    const std::string& windowsPath, std::vector<std::string> environment = {})
        : SpawnedProcess(ZANTOR_WINE_LIKE, dir.file(loader), windowsPath, std::move(environment)) {}
};

// The focus as a test says it, with an fd that becomes readable on each change.
class ScriptedFocus : public FocusSource {
public:
    explicit ScriptedFocus(std::optional<FocusedWindow>& window) : window_(window) {
        EXPECT_EQ(::pipe2(pipe_, O_NONBLOCK), 0);
    }
    ~ScriptedFocus() override {
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    int fd() const override { return pipe_[0]; }
    bool takeChange() override {
        char byte;
        return ::read(pipe_[0], &byte, 1) == 1;
    }
    std::optional<FocusedWindow> focused() override { return window_; }
    void changed() { EXPECT_EQ(::write(pipe_[1], "x", 1), 1); }

private:
    std::optional<FocusedWindow>& window_;
    int pipe_[2];
};

class AutoProfileServiceTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string file = dir.file("autoprofile.ini");
    profile::ProfileStore profiles;
    int current = 1;
    std::vector<Switch> switches;
    std::optional<FocusedWindow> window;
    ScriptedFocus* focus = nullptr;
    int focusOpened = 0;
    // Unique per run, so no other process on the machine matches.
    std::string game = "zg" + std::to_string(::getpid());

    AutoProfileService::Hooks hooks() {
        return {.currentConfig = [this] { return current; },
                .switchTo =
                    [this](const Switch& s) {
                        switches.push_back(s);
                        current = s.config;
                    },
                .openFocus =
                    [this] {
                        ++focusOpened;
                        auto source = std::make_unique<ScriptedFocus>(window);
                        focus = source.get();
                        return std::unique_ptr<FocusSource>(std::move(source));
                    },
                .scan = {}};
    }
    void saveRules(std::vector<AutoProfileRule> rules, int defaultConfig = 0) {
        AutoProfiles a;
        a.rules = std::move(rules);
        a.defaultConfig = defaultConfig;
        ASSERT_TRUE(saveAutoProfiles(profiles, file, a));
    }
    static bool readable(const AutoProfileService& service) {
        std::vector<pollfd> fds;
        for (int fd : service.fds())
            fds.push_back({fd, POLLIN, 0});
        return ::poll(fds.data(), fds.size(), 1000) > 0;
    }
};

TEST_F(AutoProfileServiceTest, ARunningProgramSwitchesAndItsEndSwitchesBack) {
    saveRules({{"nothing-runs-so", 5}, {game, 4}});
    AutoProfileService service(profiles, file, hooks());
    auto now = AutoProfileService::Clock::now();
    ASSERT_EQ(service.timeout(now), AutoProfileService::Clock::duration::zero());
    service.process(now);
    EXPECT_TRUE(switches.empty());
    EXPECT_EQ(service.timeout(now), AutoProfileService::kScanInterval);

    NamedProcess process(dir, game);
    service.process(now + 1s); // not due yet: no scan
    EXPECT_TRUE(switches.empty());
    now += AutoProfileService::kScanInterval;
    service.process(now);
    ASSERT_EQ(switches, (std::vector<Switch>{{4, game}}));

    process.end();
    now += AutoProfileService::kScanInterval;
    service.process(now);
    EXPECT_EQ(switches, (std::vector<Switch>{{4, game}, {1, ""}}));
}

TEST_F(AutoProfileServiceTest, TheFocusedWindowBeatsARunningProgram) {
    saveRules({{game, 2}, {"viewer", 3}});
    NamedProcess process(dir, game);
    AutoProfileService service(profiles, file, hooks());
    ASSERT_NE(focus, nullptr);
    const auto now = AutoProfileService::Clock::now();
    service.process(now);
    ASSERT_EQ(switches, (std::vector<Switch>{{2, game}}));

    window = FocusedWindow{"main", "Viewer", 0};
    focus->changed();
    ASSERT_TRUE(readable(service));
    service.process(now);
    EXPECT_EQ(switches.back(), (Switch{3, "viewer"}));

    // "No window" between two activations switches nothing; one that lasts switches at the
    // end of its hold.
    const std::size_t before = switches.size();
    window.reset();
    focus->changed();
    service.process(now);
    window = FocusedWindow{"main", "Viewer", 0};
    focus->changed();
    service.process(now + AutoProfileService::kNoWindowHold / 2);
    service.process(now + AutoProfileService::kNoWindowHold * 2);
    EXPECT_EQ(switches.size(), before) << "a passing \"no window\" switched";

    window.reset();
    focus->changed();
    service.process(now);
    EXPECT_EQ(switches.size(), before);
    EXPECT_EQ(service.timeout(now), AutoProfileService::kNoWindowHold);
    window.reset(); // reported again: the hold keeps its bound
    focus->changed();
    service.process(now + AutoProfileService::kNoWindowHold / 2);
    EXPECT_EQ(switches.size(), before);
    service.process(now + AutoProfileService::kNoWindowHold);
    EXPECT_EQ(switches.back(), (Switch{2, game}));

    // A window that names no rule, but whose process (_NET_WM_PID) does.
    const std::string tool = "zt" + std::to_string(::getpid());
    NamedProcess other(dir, tool);
    saveRules({{game, 2}, {tool, 5}});
    ASSERT_TRUE(readable(service));
    service.process(now);
    window = FocusedWindow{"main", "Main", other.pid()};
    focus->changed();
    service.process(now);
    EXPECT_EQ(switches.back(), (Switch{5, tool}));
}

TEST_F(AutoProfileServiceTest, WithoutRulesNothingScansUntilTheFileGainsOne) {
    int scans = 0;
    auto h = hooks();
    h.scan = [&] {
        ++scans;
        return scanProcesses();
    };
    AutoProfileService service(profiles, file, h);
    const auto now = AutoProfileService::Clock::now();
    EXPECT_EQ(service.timeout(now), std::nullopt);
    EXPECT_EQ(service.fds().size(), 1u); // the file's watch only
    service.process(now);
    EXPECT_EQ(scans, 0);
    EXPECT_EQ(focusOpened, 0);

    // Another process (zantorctl auto add) saves a rule: the watch tells, the rule takes effect.
    NamedProcess process(dir, game);
    saveRules({{game, 3}}, 5);
    ASSERT_TRUE(readable(service));
    service.process(now);
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(focusOpened, 1);
    ASSERT_EQ(switches, (std::vector<Switch>{{3, game}}));

    // Removing the last rule switches to the default and ends scanning and the focus follower.
    saveRules({}, 5);
    ASSERT_TRUE(readable(service));
    service.process(now + 10s);
    EXPECT_EQ(switches.back(), (Switch{5, ""}));
    EXPECT_EQ(service.timeout(now), std::nullopt);
    EXPECT_EQ(service.fds().size(), 1u);
    EXPECT_EQ(scans, 1);
}

// Games as Steam and Proton start them switch on and back by the names users know.
TEST_F(AutoProfileServiceTest, WindowsProgramsAndSteamGamesByTheNamesUsersKnow) {
    const std::string pid = std::to_string(::getpid());
    const std::string exe = "ZgLongName" + pid + ".exe"; // longer than the kernel keeps
    const std::string bg3Id = "91" + pid, eldenId = "92" + pid, portalId = "93" + pid;
    auto h = hooks();
    h.gameLibrary = [&] {
        GameLibrary library;
        library.games = {{"steam", bg3Id, "Baldur's Gate 3", {}, {}, {}},
                         {"steam", portalId, "Portal 2", {}, {}, {}}};
        return library;
    };
    saveRules({{exe, 2}, {"baldur's gate 3", 3}, {"steam:" + eldenId, 4}, {"Portal 2", 5}});
    AutoProfileService service(profiles, file, h);
    auto now = AutoProfileService::Clock::now();
    service.process(now);
    ASSERT_TRUE(switches.empty());

    const struct {
        const char* what;
        std::string loader, argv0;
        std::vector<std::string> environment;
        Switch expected;
    } cases[] = {
        {"a cut .exe name", "wine64-preloader", "Z:\\games\\bin\\x64\\" + exe, {}, {2, exe}},
        {"a library name", "bg3", "./bg3", {"SteamAppId=" + bg3Id}, {3, "baldur's gate 3"}},
        {"an app id",
         "wine64",
         "C:/ER/start_protected_game.exe",
         {"SteamGameId=" + eldenId},
         {4, "steam:" + eldenId}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WineLikeProcess game(dir, c.loader, c.argv0, c.environment);
        now += AutoProfileService::kScanInterval;
        service.process(now);
        ASSERT_FALSE(switches.empty());
        EXPECT_EQ(switches.back(), c.expected);
        game.end();
        now += AutoProfileService::kScanInterval;
        service.process(now);
        EXPECT_EQ(switches.back(), (Switch{1, ""}));
    }

    // Proton's window under XWayland, of a game known by its library name.
    window = FocusedWindow{"steam_app_" + portalId, "steam_app_" + portalId, 0};
    focus->changed();
    service.process(now);
    EXPECT_EQ(switches.back(), (Switch{5, "Portal 2"}));
    window.reset();
    focus->changed();
    service.process(now);
    service.process(now + AutoProfileService::kNoWindowHold); // "no window" that lasts
    EXPECT_EQ(switches.back(), (Switch{1, ""}));
    EXPECT_EQ(service.autoProfiles().rules[1].program, "baldur's gate 3") << "kept as typed";
}

// Games of other launchers by where their programs lie: a Wine game's .exe in its own prefix, a
// Windows program named by a host path, a native game's binary in its folder; each by the name
// its launcher shows, in any case.
TEST_F(AutoProfileServiceTest, GamesOfEveryLauncherByTheirFolders) {
    const std::string pid = std::to_string(::getpid());
    const std::string prefix = dir.file("Games/hollow-knight");
    const std::string knight = prefix + "/drive_c/Program Files/Hollow Knight";
    const std::string celeste = dir.file("Games/Heroic/Celeste");
    const std::string native = dir.file("Games/Dead Cells");
    std::filesystem::create_directories(knight);
    std::filesystem::create_directories(celeste);
    std::filesystem::create_directories(native);
    auto h = hooks();
    h.gameLibrary = [&] {
        GameLibrary library;
        library.games = {
            {"lutris", "hollow-knight", "Hollow Knight " + pid, knight, prefix, {}},
            {"epic", "Salt", "Celeste " + pid, celeste, {}, {}},
            {"gog", "1", "Dead Cells " + pid, native, {}, {}},
            // A launcher's mistake: a folder holding everything; it matches nothing.
            {"bottles", "b/all", "Everything " + pid, "/", {}, {}},
        };
        return library;
    };
    saveRules({{"hollow KNIGHT " + pid, 2},
               {"Celeste " + pid, 3},
               {"dead cells " + pid, 4},
               {"Everything " + pid, 5}});
    AutoProfileService service(profiles, file, h);
    auto now = AutoProfileService::Clock::now();
    service.process(now);
    ASSERT_TRUE(switches.empty());

    std::string windowsCeleste = "Z:" + celeste + "/BIN/Celeste.exe";
    std::replace(windowsCeleste.begin(), windowsCeleste.end(), '/', '\\');
    for (char& c : windowsCeleste)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const struct {
        const char* what;
        std::string path, argv0;
        std::vector<std::string> environment;
        int config;
    } cases[] = {
        {"a C: path in the process's prefix",
         dir.file("wine64-preloader"),
         "C:\\Program Files\\Hollow Knight\\hollow_knight.exe",
         {"WINEPREFIX=" + prefix},
         2},
        {"a Z: path, in another case", dir.file("wine"), windowsCeleste, {"HOME=/nowhere"}, 3},
        {"a native binary in its folder", native + "/deadcells", native + "/deadcells", {}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::SpawnedProcess game(ZANTOR_WINE_LIKE, c.path, c.argv0, c.environment);
        now += AutoProfileService::kScanInterval;
        service.process(now);
        ASSERT_FALSE(switches.empty());
        EXPECT_EQ(switches.back().config, c.config);
        game.end();
        now += AutoProfileService::kScanInterval;
        service.process(now);
        EXPECT_EQ(switches.back(), (Switch{1, ""}));
    }
}

// A game installed while the rules are carried out is matched within a few scans: the libraries
// are read again when their files change, not at every scan.
TEST_F(AutoProfileServiceTest, AGameInstalledLaterIsMatchedOnceItsLibraryChanges) {
    const std::string home = dir.file("user"), name = "Zantor Later " + game;
    std::filesystem::create_directories(home);
    const char* was = std::getenv("HOME");
    const std::string savedHome = was ? was : "";
    ::setenv("HOME", home.c_str(), 1);
    saveRules({{name, 3}});
    AutoProfileService service(profiles, file, hooks());
    if (was)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
    auto now = AutoProfileService::Clock::now();
    service.process(now);

    const std::string library = home + "/.local/share/Steam";
    const std::string folder = library + "/steamapps/common/Later";
    std::filesystem::create_directories(folder);
    test::SpawnedProcess running(ZANTOR_WINE_LIKE, folder + "/later", folder + "/later");
    now += AutoProfileService::kScanInterval;
    service.process(now);
    EXPECT_TRUE(switches.empty()) << "not installed yet";
    test::writeFile(library + "/steamapps/appmanifest_70.acf",
                    "\"AppState\"\n{\n\t\"appid\"\t\"70\"\n\t\"name\"\t\"" + name +
                        "\"\n\t\"installdir\"\t\"Later\"\n}\n");
    for (unsigned i = 0; i < AutoProfileService::kGamesCheckEvery && switches.empty(); ++i) {
        now += AutoProfileService::kScanInterval;
        service.process(now);
    }
    EXPECT_EQ(switches, (std::vector<Switch>{{3, name}}));
}

TEST(ProcessScanner, FindsThisProcessByNameAndExecutable) {
    const auto self = processOf(::getpid());
    ASSERT_TRUE(self);
    EXPECT_FALSE(self->name.empty());
    EXPECT_EQ(self->executable, std::filesystem::read_symlink("/proc/self/exe").filename());
    EXPECT_FALSE(processOf(0));
    EXPECT_TRUE(scanProcesses("/nonexistent").empty());
}

// Only the user's own processes count, this one left out: another local user starting a program
// with a rule's name, or a rule naming this program, switches nothing.
TEST(ProcessScanner, CountsOnlyTheUsersOwnProcessesOtherThanItself) {
    test::TempDir proc;
    const auto fakeProcess = [&](int pid, const char* name) {
        const std::string dir = proc.file(std::to_string(pid));
        std::filesystem::create_directory(dir);
        test::writeFile(dir + "/comm", std::string(name) + "\n");
        return dir;
    };
    fakeProcess(100, "mine");
    fakeProcess(::getpid(), "self");
    const std::string foreign = fakeProcess(200, "theirs");
    if (::chown(foreign.c_str(), ::getuid() + 1000, ::getgid()) != 0)
        GTEST_SKIP() << "cannot give a folder to another user here";
    const auto found = scanProcesses(proc.path());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].pid, 100);
    EXPECT_EQ(found[0].name, "mine");
}

} // namespace
} // namespace zantor::session
