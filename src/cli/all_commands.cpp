#include "cli/commands.h"

namespace zantor::cli {
namespace {

// Every command of the tool. A new command is one function that adds it, listed here (and in
// kReadingCommands too when it only reads the files).
constexpr CommandRegistration kCommands[]{
    addShowCommand,   addGetCommand,   addProfilesCommand,      addSetCommand,
    addMacrosCommand, addMacroCommand, addApplyCommand,         addExportCommand,
    addImportCommand, addResetCommand, addHistoryCommand,       addRestoreCommands,
    addListenCommand, addAutoCommand,  addNotificationsCommand, addDevicesCommand,
    addDecodeCommand, addPressCommand, addInjectCommand,        addDoctorCommand,
};

} // namespace

int runZantorctl(const Arguments& args, std::ostream& out, std::ostream& err) {
    return runCommands(args, out, err, kCommands);
}

} // namespace zantor::cli
