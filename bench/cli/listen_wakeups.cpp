// The idle cost of waiting: wake-ups (context switches of all its threads) and CPU time per
// second, over a measuring window of N seconds (first argument, default 10), of
// - `zantorctl --simulate listen`, without rules, with one rule (whose program does not run), and
//   with 1,000 rules while 2,000 more processes of the user run: the scan's target is at most
//   1 ms CPU per second there, and no wake-up at all without rules. Every tenth of those runs as
//   Proton runs a game (Wine's loader, a Windows path as argv[0], Steam's app id in its
//   environment); a fifth of the rules name installed games of four launchers (Steam, Lutris,
//   Heroic, Bottles: 100 games each) by name or by key, none of which runs;
// - `zantorctl listen` and `zantor --hidden` (offscreen) on the real backend waiting for a mouse
//   that is not there (on a machine with the mouse plugged in these measure it instead).
#include "support/bench_home.h"
#include "support/process_counts.h"

#include <dirent.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

void run(const std::vector<std::string>& command, const char* what, int seconds) {
    std::fflush(stdout); // or the child writes our buffer once more
    const pid_t child = ::fork();
    if (child == 0) {
        // A child that cannot silence itself would mix its lines into the figures.
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            ::_exit(127);
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(2)); // start-up and the first scan
    const auto before = zantor::bench::taskCountsOf(child);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto did = zantor::bench::growth(before, zantor::bench::taskCountsOf(child));
    ::kill(child, SIGINT);
    ::waitpid(child, nullptr, 0);
    std::printf("%-40s %6.2f wake-ups/s  %7.3f ms CPU/s  (%ld switches in %d s)\n", what,
                double(did.switches) / seconds, double(did.cpuNs) / 1e6 / seconds, did.switches,
                seconds);
}

constexpr int kWineLikeEvery = 10;

// A process as Proton starts a game: `loader` (a copy of sleep named like Wine's loader) with
// a Windows path as argv[0] and Steam's app id in its environment.
void becomeWineLike(int i, const std::string& loader) {
    const std::string argv0 = "Z:\\games\\Game " + std::to_string(i) +
                              "\\bin\\x64\\SomeLongGameName" + std::to_string(i) + ".exe";
    const std::string appId = "SteamAppId=" + std::to_string(500000 + i);
    char* argv[] = {const_cast<char*>(argv0.c_str()), const_cast<char*>("infinity"), nullptr};
    char* env[] = {const_cast<char*>(appId.c_str()), nullptr};
    ::execve(loader.c_str(), argv, env);
    ::_exit(127);
}

// `count` children that only wait, in a process group of their own; its id.
pid_t spawnIdleProcesses(int count, const std::string& loader) {
    std::fflush(stdout);
    const pid_t leader = ::fork();
    if (leader == 0) {
        ::setpgid(0, 0);
        for (int i = 1; i < count; ++i)
            if (::fork() == 0) {
                if (i % kWineLikeEvery == 0)
                    becomeWineLike(i, loader);
                break;
            }
        for (;;)
            ::pause();
    }
    ::setpgid(leader, leader);
    return leader;
}

constexpr int kGamesPerLauncher = 100;

// Lutris's pga.db and the games' .yml files, Heroic's Epic store and a bottle of Bottles, each
// with kGamesPerLauncher games installed under `user`'s Games folder.
bool installLaunchers(const std::string& user) {
    const std::string lutris = user + "/.local/share/lutris";
    fs::create_directories(lutris + "/games");
    sqlite3* db = nullptr;
    if (sqlite3_open((lutris + "/pga.db").c_str(), &db) != SQLITE_OK)
        return false;
    std::string sql = "CREATE TABLE games (id INTEGER PRIMARY KEY, name TEXT, slug TEXT, "
                      "runner TEXT, directory TEXT, installed INTEGER, configpath TEXT);";
    nlohmann::json epic = nlohmann::json::object();
    std::ofstream bottle;
    fs::create_directories(user + "/.local/share/bottles/bottles/Games");
    bottle.open(user + "/.local/share/bottles/bottles/Games/bottle.yml");
    bottle << "Name: Games\nExternal_Programs:\n";
    for (int i = 1; i <= kGamesPerLauncher; ++i) {
        const std::string n = std::to_string(i), folder = user + "/Games/lutris-" + n;
        sql += "INSERT INTO games (name, slug, runner, directory, installed, configpath) VALUES "
               "('Lutris Game " +
               n + "', 'lutris-game-" + n + "', 'wine', '" + folder + "', 1, 'lutris-game-" + n +
               "');";
        std::ofstream(lutris + "/games/lutris-game-" + n + ".yml")
            << "game:\n  exe: " << folder << "/drive_c/Game/game.exe\n  prefix: " << folder
            << "\nwine:\n  version: lutris-8\n";
        epic["App" + n] = {{"app_name", "App" + n},
                           {"title", "Epic Game " + n},
                           {"install_path", user + "/Games/Heroic/Epic Game " + n},
                           {"executable", "Game.exe"},
                           {"platform", "Windows"},
                           {"is_dlc", false}};
        bottle << "  id" << n << ":\n    name: Bottle Program " << n << "\n    path: " << user
               << "/Games/bottle-" << n << "/program.exe\n";
    }
    const bool written = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    const std::string legendary = user + "/.config/heroic/legendaryConfig/legendary";
    fs::create_directories(legendary);
    std::ofstream(legendary + "/installed.json") << epic.dump(2);
    return written;
}

long processCount() {
    long n = 0;
    for (const auto& entry : fs::directory_iterator("/proc"))
        n += std::isdigit(static_cast<unsigned char>(entry.path().filename().string()[0])) ? 1 : 0;
    return n;
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const std::string ctl = ZANTORCTL;
    char pattern[] = "/tmp/zantor-wakeups-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    const std::string home = pattern;
    zantor::bench::copyShippedFiles(ZANTOR_RESOURCES, home);
    fs::create_directory(home + "/runtime");
    fs::permissions(home + "/runtime", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
    // The /proc scan alone; a focus source only wakes on focus changes.
    for (const char* session : {"DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "XDG_CURRENT_DESKTOP"})
        ::unsetenv(session);

    run({ctl, "--home", home, "--simulate", "listen"}, "listen --simulate, no rules", seconds);
    run({ctl, "--home", home, "listen"}, "listen, no mouse", seconds);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    run({ZANTOR_APP_BINARY, "--home", home, "--hidden"}, "zantor --hidden, no mouse", seconds);
    const std::string add = ctl + " --home " + home + " auto add no-such-game 3 >/dev/null";
    if (std::system(add.c_str()) != 0)
        return 1;
    run({ctl, "--home", home, "--simulate", "listen"},
        "listen --simulate, one rule (scan every 2 s)", seconds);

    // An installed Steam library of 100 games, none of which runs.
    const std::string apps = home + "/user/.local/share/Steam/steamapps";
    fs::create_directories(apps);
    for (int i = 1; i <= 100; ++i)
        std::ofstream(apps + "/appmanifest_" + std::to_string(i) + ".acf")
            << "\"AppState\"\n{\n\t\"appid\"\t\"" << i << "\"\n\t\"name\"\t\"Installed Game " << i
            << "\"\n}\n";
    ::setenv("HOME", (home + "/user").c_str(), 1);
    if (!installLaunchers(home + "/user"))
        return 1;
    // 1,000 rules, none of whose programs runs: every name is looked up, nothing matches.
    {
        std::ofstream rules(home + "/autoprofile.ini", std::ios::trunc);
        rules << "[Rules]\nCount=1000\n";
        for (int i = 1; i <= 1000; ++i) {
            rules << "Program" << i << '=';
            if (i % 20 == 0)
                rules << "steam:" << 900000 + i;
            else if (i % 20 == 10)
                rules << "Installed Game " << i / 10;
            else if (i % 20 == 5)
                rules << "Lutris Game " << i / 10 + 1;
            else if (i % 20 == 15)
                rules << "epic game " << i / 10;
            else if (i % 20 == 3)
                rules << "Bottle Program " << i / 10 + 1;
            else
                rules << "no-such-game-" << i;
            rules << "\nConfig" << i << '=' << 1 + i % 5 << '\n';
        }
    }
    run({ctl, "--home", home, "--simulate", "listen"},
        "listen --simulate, 1,000 rules, 4 launchers", seconds);
    const std::string loader = home + "/wine64-preloader";
    fs::copy_file("/bin/sleep", loader);
    const pid_t idle = spawnIdleProcesses(2000, loader);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::printf("%ld processes running\n", processCount());
    run({ctl, "--home", home, "--simulate", "listen"},
        "listen --simulate, 1,000 rules, 4 launchers, +2,000 (200 Wine-like)", seconds);
    ::kill(-idle, SIGKILL);
    while (::waitpid(-idle, nullptr, 0) > 0) {
    }
    fs::remove_all(home);
    return 0;
}
