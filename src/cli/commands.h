#pragma once

#include "cli/global_options.h"
#include "platform/exit_status.h"

#include <ostream>
#include <string>
#include <vector>

namespace zantor::cli {

using Arguments = std::vector<std::string>;

// Each command gets the arguments after its name and returns the exit status.
int showCommand(const GlobalOptions& options, const Arguments& args, std::ostream& out,
                std::ostream& err);
int macrosCommand(const GlobalOptions& options, const Arguments& args, std::ostream& out,
                  std::ostream& err);
int applyCommand(const GlobalOptions& options, const Arguments& args, std::ostream& out,
                 std::ostream& err);
int exportCommand(const GlobalOptions& options, const Arguments& args, std::ostream& out,
                  std::ostream& err);
int importCommand(const GlobalOptions& options, const Arguments& args, std::ostream& out,
                  std::ostream& err);
int resetCommand(const GlobalOptions& options, const Arguments& args, std::ostream& out,
                 std::ostream& err);
int listenCommand(const GlobalOptions& options, const Arguments& args, std::ostream& out,
                  std::ostream& err);
int pressCommand(const GlobalOptions& options, const Arguments& args, std::ostream& out,
                 std::ostream& err);
int injectCommand(const GlobalOptions& options, const Arguments& args, std::ostream& out,
                  std::ostream& err);
int autoCommand(const GlobalOptions& options, const Arguments& args, std::ostream& out,
                std::ostream& err);
int notificationsCommand(const GlobalOptions& options, const Arguments& args, std::ostream& out,
                         std::ostream& err);

// The whole tool: global options, then a command.
int runZantorctl(const Arguments& args, std::ostream& out, std::ostream& err);

} // namespace zantor::cli
