#include "cli/commands_loader.h"

#include "config/app_paths.h"
#include "platform/exit_status.h"
#include "platform/path.h"

#include <dlfcn.h>
#include <unistd.h>

#include <iostream>
#include <string>

namespace zantor::cli {
namespace {

// The module's entry point, as commands_module.cpp defines it.
using ModuleMain = int (*)(int argc, char** argv);
constexpr const char* kEntryPoint = "zantorctl_commands_main";

} // namespace

int runLoadedCommands(int argc, char** argv) {
    const std::string exeDir = folderOf(AppPaths::runningExecutable());
    // A build tree keeps the module beside the program; an install in its private folder.
    std::string module = exeDir + "/" ZANTOR_COMMANDS_MODULE;
    if (::access(module.c_str(), F_OK) != 0)
        module = exeDir + "/" ZANTOR_MODULE_FROM_BINDIR "/" ZANTOR_COMMANDS_MODULE;
    // Bound at once, as the program is (-z now): a missing symbol fails here, not mid-command.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry =
        handle ? reinterpret_cast<ModuleMain>(::dlsym(handle, kEntryPoint)) : nullptr;
    if (!entry) {
        // dlerror() names the module.
        const char* why = ::dlerror();
        std::cerr << "zantorctl: cannot load its commands: "
                  << (why ? why : module + ": no entry point") << " (reinstall zantorctl)\n";
        return kExitError;
    }
    // Never unloaded: threads the commands started may still run their last lines at exit.
    return entry(argc, argv);
}

} // namespace zantor::cli
