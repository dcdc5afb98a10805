// Listing the kept versions, as `zantorctl history` does: its time, the peak memory of the
// process that lists and the bytes it read, for many versions and for a few big ones. Each
// version's text is a hole in a sparse file, so a home of 10,000 versions costs no disk; a
// listing that reads the texts still reads (and holds) every byte of them.
#include "platform/profile/save_history.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zantor;
namespace fs = std::filesystem;

namespace {

void writeVersions(const fs::path& folder, std::size_t count, std::size_t textBytes) {
    fs::create_directories(folder);
    for (std::size_t n = 1; n <= count; ++n) {
        const std::string header = "zantor history 1\nnumber=" + std::to_string(n) +
                                   "\ntime=1700000000\nfile=skins/config/config.ini\n"
                                   "action=zantorctl set dpi 1 800\nchanges=Config1: DPI1\nbytes=" +
                                   std::to_string(textBytes) + "\n\n";
        const fs::path file = folder / ("entry-" + std::to_string(n));
        std::ofstream(file, std::ios::binary) << header;
        fs::resize_file(file, header.size() + textBytes);
    }
}

unsigned long long bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    unsigned long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// Lists in a child of its own, so the peak memory is the listing's, not the set-up's.
void measure(const char* what, std::size_t count, std::size_t textBytes) {
    const fs::path home =
        fs::temp_directory_path() / ("zantor-history-bench-" + std::to_string(::getpid()));
    fs::remove_all(home);
    writeVersions(home / "history", count, textBytes);
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        profile::SaveHistory history(home.string(), {(home / "skins/config/config.ini").string()});
        const auto readBefore = bytesReadSoFar();
        const auto start = std::chrono::steady_clock::now();
        const auto entries = history.list();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        const auto read = bytesReadSoFar() - readBefore;
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("%-34s %6zu versions listed  %9.1f ms  peak RSS %8.1f MB  read %9.1f MB\n",
                    what, entries ? entries->size() : 0, ms, usage.ru_maxrss / 1024.0, read / 1e6);
        std::fflush(stdout);
        std::_Exit(entries && entries->size() == count ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    fs::remove_all(home);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::printf("  (not every version was listed)\n");
}

} // namespace

int main() {
    measure("10,000 versions of 100 KB", 10000, 100 * 1000);
    measure("20 versions of a 13 MB config.ini", 20, 13 * 1000 * 1000);
    return 0;
}
