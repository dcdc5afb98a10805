// The CPU a reading command costs as a whole process, against starting /bin/true: the loader
// binding libraries the command never calls is most of it. Each command is run kRuns times,
// alternating with /bin/true, on a fresh home; the CPU of each child (user + system, from
// wait4) is summed.
//   reading_start_bench [RUNS]
#include "support/bench_home.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

double seconds(const timeval& t) {
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// The CPU the process of `argv` took, output thrown away; negative when it failed.
double cpuOf(const std::vector<std::string>& argv) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 300;
    std::string pattern = (fs::temp_directory_path() / "zantor-reading-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    const fs::path home = pattern;
    zantor::bench::copyShippedFiles(ZANTOR_RESOURCES, home);
    const std::string ctl = ZANTORCTL;
    const std::vector<std::vector<std::string>> commands{
        {ctl, "--home", home, "get", "dpi", "2"},
        {ctl, "--home", home, "show"},
        {ctl, "--home", home, "history"},
        {ctl, "--home", home, "decode", "06F50100000000"}, // loads the rest of the tool
    };
    std::printf("CPU per start, %d runs each, against /bin/true run as often between them\n", runs);
    int status = 0;
    for (const auto& command : commands) {
        double used = 0, truth = 0;
        for (int i = 0; i < runs; ++i) {
            const double c = cpuOf(command), t = cpuOf({"/bin/true"});
            if (c < 0 || t < 0) {
                std::fprintf(stderr, "zantorctl %s failed\n", command[3].c_str());
                status = 1;
                break;
            }
            used += c;
            truth += t;
        }
        std::string words;
        for (std::size_t i = 3; i < command.size(); ++i)
            words += " " + command[i];
        std::printf("zantorctl%-28s %7.3f ms  /bin/true %7.3f ms  ratio %5.2f\n", words.c_str(),
                    1e3 * used / runs, 1e3 * truth / runs, truth > 0 ? used / truth : 0.0);
    }
    fs::remove_all(home);
    return status;
}
