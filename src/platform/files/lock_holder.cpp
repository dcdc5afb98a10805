#include "platform/files/lock_holder.h"

#include "platform/read_all.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <sstream>

namespace zantor {
namespace {

// The kernel's list is a few lines per lock held on the machine.
constexpr std::size_t kMaxLocksBytes = 1 << 20;

} // namespace

std::optional<int> lockHolder(const std::string& path, const std::string& procLocks) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    // /proc/locks is no regular file (its size reads 0): read as a stream, bounded.
    std::FILE* file = std::fopen(procLocks.c_str(), "re");
    if (!file)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    while (text.size() < kMaxLocksBytes) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        if (got == 0)
            break;
        text.append(buffer, got);
    }
    std::fclose(file);
    // "1: FLOCK  ADVISORY  WRITE 4711 00:1a:123456 0 EOF"; a waiter's line has "->" after the
    // number and holds nothing.
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string number, kind, mode, access, where;
        int pid = 0;
        if (!(words >> number >> kind) || kind != "FLOCK" ||
            !(words >> mode >> access >> pid >> where))
            continue;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3)
            continue;
        if (inode == st.st_ino && major == ::major(st.st_dev) && minor == ::minor(st.st_dev) &&
            pid > 0)
            return pid;
    }
    return std::nullopt;
}

} // namespace zantor
