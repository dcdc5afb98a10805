#pragma once

#include "cli/global_options.h"
#include "config/app_paths.h"
#include "config/settings.h"
#include "platform/message/user_messages.h"
#include "platform/profile/profile_store.h"

#include <memory>
#include <optional>
#include <ostream>

namespace zantor::cli {

// The settings store of one zantorctl run, on its home folder.
struct CliSession {
    explicit CliSession(AppPaths homePaths) : paths(std::move(homePaths)) {
        profiles.keepHistory(&history);
    }

    AppPaths paths;
    profile::SaveHistory history{paths.exeDir, paths.keptFiles()};
    profile::ProfileStore profiles;
    StderrMessages messages;
    Settings settings{profiles, messages};
    // The run's saves, as the history names them: its command line.
    std::optional<profile::SaveHistory::Action> action;

    // The session of the home folder the options name, its saves named by the command line.
    static std::unique_ptr<CliSession> make(const GlobalOptions& options);
    // Opens the home folder the options name; prints why and returns nullptr when it holds no
    // configuration file or one that cannot be read. The interface language is read from it.
    static std::unique_ptr<CliSession> open(const GlobalOptions& options, std::ostream& err);
};

} // namespace zantor::cli
