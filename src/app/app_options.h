#pragma once

#include "app/page_state.h"
#include "platform/exit_status.h"
#include "platform/result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::app {

inline constexpr std::string_view kUsage =
    "usage: zantor [--home DIR] [--simulate] [--trace] [--hidden]\n"
    "       zantor [--home DIR] [--simulate] --render main|advanced|colour --output FILE.png\n"
    "       zantor --help | --version\n"
    "\n"
    "  --home DIR     keep the configuration, macros and skin in DIR (default: beside the\n"
    "                 program, or ~/.local/share/zantor for an installed one)\n"
    "  --simulate     run on a simulated mouse; the desktop's own pointer settings stay as they\n"
    "                 are (what would be set is printed)\n"
    "  --trace        print every report sent to or read from the mouse\n"
    "  --hidden       start in the tray without showing the window (the session's start)\n"
    "  --render PAGE  paint a page of the current configuration into a PNG file and end,\n"
    "                 without a window or a mouse\n"
    "  --quit-after-first-frame\n"
    "                 print \"first frame\" once the window has painted, then end (for timing)\n"
    "  -h, --help     show this text\n"
    "  -V, --version  print the program's version\n"
    "\n"
    "Options take --opt value or --opt=value. Qt's own options (-platform, -style, ...) are\n"
    "passed on to Qt.\n";

struct AppOptions {
    std::string home;
    bool simulate = false;
    bool trace = false;
    bool hidden = false;
    std::optional<Page> render; // --render PAGE
    std::string output;         // --output FILE
    bool quitAfterFirstFrame = false;
    bool help = false;
    bool version = false; // -V, --version
};

// The options of the command line (without the program name), parsed before Qt starts so that
// --help and mistakes need no display; an error says what is wrong.
Result<AppOptions> parseAppOptions(const std::vector<std::string_view>& args);

// The arguments after the program name that are not Qt's own options ("-platform offscreen",
// "-style=fusion", "-reverse"), which are left to Qt. Any other word, "-h" or a mistake like
// "-simulate", is ours, so parseAppOptions names what it does not know.
std::vector<std::string_view> ownArguments(int argc, const char* const* argv);

} // namespace zantor::app
