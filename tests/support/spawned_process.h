#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace zantor::test {

// A process the test started under a name of its choosing: a copy of the stand-in program at
// `path`, started with `argv0`, which names itself after argv0's last part. The constructor
// returns once it has (a process caught mid-exec still shows the test's name and environment).
// Killed at the latest when the test ends.
class SpawnedProcess {
public:
    SpawnedProcess(const std::string& standIn, const std::string& path, const std::string& argv0,
                   std::optional<std::vector<std::string>> environment = std::nullopt);
    ~SpawnedProcess();
    SpawnedProcess(const SpawnedProcess&) = delete;
    SpawnedProcess& operator=(const SpawnedProcess&) = delete;

    pid_t pid() const { return pid_; }
    void end();

private:
    pid_t pid_ = 0;
};

} // namespace zantor::test
