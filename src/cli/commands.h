#pragma once

#include "cli/global_options.h"
#include "platform/exit_status.h"

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace zantor::cli {

using Arguments = std::vector<std::string>;

// One run of the tool: the global options as parsed, where the result and the messages go, and
// the exit status the command leaves.
struct Invocation {
    GlobalOptions options;
    std::ostream& out;
    std::ostream& err;
    int status = kExitOk;
};

// Adds one command to the parser: its name, help, options and arguments, and a callback that
// runs it and sets `run.status`. zantorctl.cpp lists one of these per command.
using CommandRegistration = void (*)(CLI::App& zantorctl, Invocation& run);

void addShowCommand(CLI::App& zantorctl, Invocation& run);
void addGetCommand(CLI::App& zantorctl, Invocation& run);
void addProfilesCommand(CLI::App& zantorctl, Invocation& run);
void addSetCommand(CLI::App& zantorctl, Invocation& run);
void addMacrosCommand(CLI::App& zantorctl, Invocation& run);
void addMacroCommand(CLI::App& zantorctl, Invocation& run);
void addApplyCommand(CLI::App& zantorctl, Invocation& run);
void addExportCommand(CLI::App& zantorctl, Invocation& run);
void addImportCommand(CLI::App& zantorctl, Invocation& run);
void addResetCommand(CLI::App& zantorctl, Invocation& run);
void addListenCommand(CLI::App& zantorctl, Invocation& run);
void addDevicesCommand(CLI::App& zantorctl, Invocation& run);
void addDecodeCommand(CLI::App& zantorctl, Invocation& run);
void addPressCommand(CLI::App& zantorctl, Invocation& run);
void addInjectCommand(CLI::App& zantorctl, Invocation& run);
void addAutoCommand(CLI::App& zantorctl, Invocation& run);
void addNotificationsCommand(CLI::App& zantorctl, Invocation& run);
void addDoctorCommand(CLI::App& zantorctl, Invocation& run);
void addHistoryCommand(CLI::App& zantorctl, Invocation& run);
// restore and undo
void addRestoreCommands(CLI::App& zantorctl, Invocation& run);

// The tool with `commands`: global options, then one of them. Reports sent to or read from the
// mouse (--trace) go to `err` with the messages, so `out` holds only the command's result.
int runCommands(const Arguments& args, std::ostream& out, std::ostream& err,
                std::span<const CommandRegistration> commands);
// The whole tool, every command.
int runZantorctl(const Arguments& args, std::ostream& out, std::ostream& err);
// Whether `args` run one of the commands that only read the files (show, get, profiles, macros,
// history), which runReadingCommand() runs as runZantorctl() would; the help, a mistyped command
// and every other command are the whole tool's.
bool readsOnly(const Arguments& args);
int runReadingCommand(const Arguments& args, std::ostream& out, std::ostream& err);

} // namespace zantor::cli
