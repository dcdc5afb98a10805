#pragma once

#include "cli/global_options.h"
#include "session/session.h"

#include <memory>
#include <optional>
#include <ostream>

namespace zantor::cli {

// The session of one zantorctl run, on its home folder; messages go to standard error.
struct CliSession : session::Session {
    explicit CliSession(AppPaths homePaths);
    // The session of the home folder the options name, its changes named by the command line;
    // prints why and returns nullptr when the home cannot be used (another user's data folder).
    static std::unique_ptr<CliSession> make(const GlobalOptions& options, std::ostream& err);
    // Opens the home folder the options name; prints why and returns nullptr when it holds no
    // configuration file or one that cannot be read. The interface language is read from it.
    static std::unique_ptr<CliSession> open(const GlobalOptions& options, std::ostream& err);
};

} // namespace zantor::cli
