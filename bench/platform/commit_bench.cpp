// The cost of saving config.ini with its macro copy and the macro library, as the settings push
// and the macro editor's save do: one change of both files (every file flushed, the intent
// record written and flushed, the renames, the folders flushed, one kept version), beside the
// two saves each on its own (one flush of the file and one of its folder each, a version each).
// On the disk of the folder given (default: the current folder), with the shipped files.
#include "platform/profile/profile_store.h"
#include "platform/profile/save_history.h"
#include "support/bench_home.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace zantor;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 60;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void print(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%s, %zu runs: median %.2f ms, 90%% %.2f ms, max %.2f ms\n", what, ms.size(),
                ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back());
}

struct Home {
    fs::path folder;
    std::string config, library;
    profile::SaveHistory history;
    profile::ProfileStore store;

    explicit Home(const fs::path& where)
        : folder(where), config((where / "skins/config/config.ini").string()),
          library((where / "Macro_EN.dat").string()), history(where.string(), {config, library}) {
        store.keepHistory(&history);
        store.setHome(where.string());
    }
};

// Both files changed, n alternating so that every run changes them.
Status saveBoth(Home& home, int n, bool oneChange) {
    const std::string value = std::to_string(10 + n % 2);
    if (!oneChange) {
        if (Status s = home.store.write(home.config, "Config1", "FIRE_TIME", value); !s)
            return s;
        return home.store.write(home.library, "Macros", "bench", value);
    }
    auto change = home.store.begin("bench");
    if (!change)
        return change.error();
    if (Status s = home.store.write(home.config, "Config1", "FIRE_TIME", value); !s)
        return s;
    if (Status s = home.store.write(home.library, "Macros", "bench", value); !s)
        return s;
    return change->commit();
}

} // namespace

int main(int argc, char** argv) {
    const fs::path base = fs::absolute(argc > 1 ? argv[1] : ".") / "zantor-commit-bench";
    fs::remove_all(base);
    struct Way {
        const char* name;
        bool oneChange;
        std::vector<double> ms;
    } ways[] = {{"config.ini and the library as two saves (each its own flush, rename and "
                 "folder flush)",
                 false,
                 {}},
                {"config.ini and the library as one change (both flushed, the intent record, "
                 "the renames, the folders flushed)",
                 true,
                 {}}};
    for (Way& way : ways) {
        const fs::path folder = base / (way.oneChange ? "one" : "two");
        fs::create_directories(folder);
        bench::copyShippedFiles(ZANTOR_RESOURCES_DIR, folder);
        Home home(folder);
        for (int i = 0; i < kRuns; ++i) {
            const auto start = Clock::now();
            if (Status saved = saveBoth(home, i, way.oneChange); !saved) {
                std::fprintf(stderr, "%s\n", saved.error().message.c_str());
                return 1;
            }
            way.ms.push_back(msSince(start));
        }
    }
    for (const Way& way : ways)
        print(way.name, way.ms);
    fs::remove_all(base);
    return 0;
}
