#include "cli/commands.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zantor::cli {
namespace {

// The commands that read the files and nothing else, by name and by what adds them; the
// program runs them without loading the rest of the tool.
struct ReadingCommand {
    std::string_view name;
    CommandRegistration add;
};
constexpr std::array kReadingCommands{
    ReadingCommand{"show", addShowCommand},         ReadingCommand{"get", addGetCommand},
    ReadingCommand{"profiles", addProfilesCommand}, ReadingCommand{"macros", addMacrosCommand},
    ReadingCommand{"history", addHistoryCommand},
};
// Global options that take the next word as their value.
constexpr std::array<std::string_view, 2> kValueOptions{"--home", "--device"};
constexpr std::array<std::string_view, 4> kHelpOptions{"--help", "-h", "--version", "-V"};

} // namespace

bool readsOnly(const Arguments& args) {
    std::size_t i = 0;
    while (i < args.size() && args[i].starts_with("-")) {
        const bool takesValue =
            std::find(kValueOptions.begin(), kValueOptions.end(), args[i]) != kValueOptions.end();
        i += takesValue ? 2 : 1;
    }
    if (i >= args.size())
        return false;
    const bool reading = std::any_of(kReadingCommands.begin(), kReadingCommands.end(),
                                     [&](const ReadingCommand& c) { return c.name == args[i]; });
    // The help lists every command: the whole tool's.
    const bool help = std::any_of(args.begin(), args.end(), [](const std::string& arg) {
        return std::find(kHelpOptions.begin(), kHelpOptions.end(), arg) != kHelpOptions.end();
    });
    return reading && !help;
}

int runReadingCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    std::array<CommandRegistration, kReadingCommands.size()> adds{};
    std::transform(kReadingCommands.begin(), kReadingCommands.end(), adds.begin(),
                   [](const ReadingCommand& c) { return c.add; });
    return runCommands(args, out, err, adds);
}

} // namespace zantor::cli
