#include "cli/cli_session.h"

#include "config/config_file.h"

namespace zantor::cli {

CliSession::CliSession(AppPaths homePaths)
    : Session(std::move(homePaths), std::make_unique<StderrMessages>()) {}

std::unique_ptr<CliSession> CliSession::make(const GlobalOptions& options, std::ostream& err) {
    auto paths = AppPaths::homeFor(AppPaths::runningExecutable(), options.home);
    if (!paths) {
        err << "zantorctl: " << paths.error().message << '\n';
        return nullptr;
    }
    auto session = std::make_unique<CliSession>(std::move(*paths));
    session->profiles.nameChanges(options.commandLine);
    return session;
}

std::unique_ptr<CliSession> CliSession::open(const GlobalOptions& options, std::ostream& err) {
    auto session = make(options, err);
    if (!session)
        return nullptr;
    const std::string configFile = session->paths.configFile();
    // A file that is there but cannot be read would load as zeros: nothing may be shown, sent
    // or saved from that. It is told as what it is (no permission, an I/O error), not as missing.
    const auto config = session->profiles.snapshot(configFile);
    if (const Error* failure = config.failure()) {
        err << "zantorctl: " << failure->message << '\n';
        return nullptr;
    }
    if (!config.exists()) {
        err << "zantorctl: no configuration file " << configFile << " (is " << session->paths.exeDir
            << " a ZANTOR home folder? see --home)\n";
        return nullptr;
    }
    session->settings.language = readLanguage(session->profiles, configFile);
    return session;
}

} // namespace zantor::cli
