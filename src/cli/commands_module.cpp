// The module that holds every command; the program loads it for all but the reading ones.
#include "cli/commands.h"

#include <iostream>

extern "C" __attribute__((visibility("default"))) int zantorctl_commands_main(int argc,
                                                                              char** argv) {
    return zantor::cli::runZantorctl(zantor::cli::Arguments(argv + 1, argv + argc), std::cout,
                                     std::cerr);
}
