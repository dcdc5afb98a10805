#pragma once

#include <string>

namespace zantor::cli {

// Options that come before the command: zantorctl [--home DIR] [--device PATH|SERIAL]
// [--simulate [--real-desktop]] [--trace]
//   COMMAND ...
struct GlobalOptions {
    std::string home; // --home DIR; empty: the executable's home folder
    // --device: which of several mice (a hidraw node, a sysfs path, a USB serial); empty: the
    // first one listed
    std::string device;
    bool simulate = false; // --simulate: the in-process simulated mouse instead of hidraw
    bool trace = false;    // --trace: print every report sent to or read from the mouse
    // --real-desktop: with --simulate, the desktop's pointer speed and wheel lines are set all
    // the same (to try them without the mouse), not only printed
    bool realDesktop = false;
    std::string commandLine; // "zantorctl set dpi 2 800": what the history says a save was for
};

} // namespace zantor::cli
