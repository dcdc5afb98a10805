// Any arguments to zantorctl (one per line), on the simulated mouse and a home of its own:
// every command, decode and inject included, must answer with an exit status and text. Inputs
// that would run forever (listen), sleep long or name paths outside the sandbox are skipped.
#include "cli/commands.h"
#include "fuzz_home.h"
#include "tools/data/shipped_data.h"

#include <algorithm>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

using namespace zantor;

namespace {

bool sandboxed(const std::vector<std::string>& args) {
    for (const auto& arg : args) {
        if (arg.find('/') != std::string::npos || arg.find("listen") != std::string::npos)
            return false;
        // Durations: --hold MS, @MS:HEX.
        const auto digits =
            std::count_if(arg.begin(), arg.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits > 4 && (arg.starts_with('@') || digits == std::ptrdiff_t(arg.size())))
            return false;
    }
    return true;
}

// The folder libFuzzer was started in: it reads and writes the corpus there by relative paths
// between inputs, so each input runs in the sandbox and comes back here.
int startFolder = -1;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const std::string home = fuzz::fuzzHome() + "/home";
    startFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (startFolder < 0 || !tools::writeShippedData(home))
        std::abort();
    ::setenv("PATH", fuzz::fuzzHome().c_str(), 1); // no program to start for codes 39 and 40
    ::setenv("XDG_RUNTIME_DIR", fuzz::fuzzHome().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cli::Arguments args{"--home", fuzz::fuzzHome() + "/home", "--simulate"};
    std::istringstream lines{std::string(fuzz::textOf(data, size))};
    for (std::string line; std::getline(lines, line) && args.size() < 20;)
        args.push_back(line);
    if (!sandboxed({args.begin() + 3, args.end()}))
        return -1; // not added to the corpus
    std::ostringstream out, err;
    // Relative file names in the arguments stay in the sandbox.
    if (::chdir(fuzz::fuzzHome().c_str()) != 0)
        std::abort();
    const int status = cli::runZantorctl(args, out, err);
    if (::fchdir(startFolder) != 0)
        std::abort();
    if (status != kExitOk && status != kExitError && status != kExitNoMouse && status != kExitUsage)
        std::abort();
    return 0;
}
