#pragma once

namespace zantor::cli {

// Runs the tool's commands from the module beside the program (in a build tree) or in the
// program's private library folder (installed), loaded now: the device, bus and desktop
// libraries come with it. Says why and returns kExitError when it cannot be loaded.
int runLoadedCommands(int argc, char** argv);

} // namespace zantor::cli
