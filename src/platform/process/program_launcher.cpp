/*
 * Looks up a fixed, ordered list of program names for the target, starts the first one findOnPath
 * finds through startProgram, and returns ENOENT naming the kind of program when none of them is
 * installed.
 */
#include "platform/process/program_launcher.h"

#include "platform/process/run_program.h"

#include <cerrno>

namespace zantor {

const std::vector<std::string>& launchCandidates(LaunchTarget target) {
    static const std::vector<std::string> calculators{
        "gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"};
    static const std::vector<std::string> terminals{
        "x-terminal-emulator", "gnome-terminal", "konsole",
        "xfce4-terminal",      "lxterminal",     "xterm"};
    // Any target other than Calculator gets the terminal list.
    return target == LaunchTarget::Calculator ? calculators : terminals;
}

Status launch(LaunchTarget target) {
    const std::string program = findOnPath(launchCandidates(target));
    if (program.empty())
        return Error{ENOENT, std::string("no ") +
                                 (target == LaunchTarget::Calculator ? "calculator" : "terminal") +
                                 " program is installed"};
    return startProgram({program});
}

} // namespace zantor
