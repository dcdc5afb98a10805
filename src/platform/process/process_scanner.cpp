#include "platform/process/process_scanner.h"

#include "platform/process/process_table.h"
#include "platform/read_all.h"
#include "platform/unique_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace zantor {
namespace {

constexpr std::size_t kCommBytes = 64;

} // namespace

std::optional<int> pidOf(const char* name) {
    int pid = 0;
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9' || pid > 100'000'000)
            return std::nullopt;
        pid = pid * 10 + (*c - '0');
    }
    return pid > 0 ? std::optional<int>(pid) : std::nullopt;
}

std::string executableBaseName(std::string_view path) {
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.ends_with(kDeleted))
        path.remove_suffix(kDeleted.size());
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<RunningProcess> processOf(int pid, const std::string& procRoot) {
    const std::string dir = procRoot + "/" + std::to_string(pid);
    UniqueFd comm(::open((dir + "/comm").c_str(), O_RDONLY | O_CLOEXEC));
    if (!comm.valid())
        return std::nullopt;
    RunningProcess process{pid, {}, {}};
    if (auto text = readAll(comm.get(), kCommBytes)) {
        process.name = std::move(*text);
        if (!process.name.empty() && process.name.back() == '\n')
            process.name.pop_back();
    }
    char target[PATH_MAX];
    const ssize_t n = ::readlink((dir + "/exe").c_str(), target, sizeof target);
    if (n > 0)
        process.executable = executableBaseName(std::string_view(target, std::size_t(n)));
    return process;
}

std::vector<RunningProcess> scanProcesses(const std::string& procRoot) {
    ProcessTable table(procRoot);
    table.refresh();
    return table.processes();
}

} // namespace zantor
