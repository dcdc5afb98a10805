#include "cli/commands.h"
#include "cli/commands_loader.h"

#include <iostream>

int main(int argc, char** argv) {
    const zantor::cli::Arguments args(argv + 1, argv + argc);
    // A reading command runs here, without the libraries the others need.
    if (zantor::cli::readsOnly(args))
        return zantor::cli::runReadingCommand(args, std::cout, std::cerr);
    return zantor::cli::runLoadedCommands(argc, argv);
}
