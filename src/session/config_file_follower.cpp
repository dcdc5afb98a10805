/*
 * Watches the configuration file and both macro files through one FileWatch. On a change it runs
 * ConfigFileSync against the session's settings and calls `changed` only when the outcome is not
 * Unchanged.
 */
#include "session/config_file_follower.h"

#include "session/session.h"

namespace zantor::session {

ConfigFileFollower::ConfigFileFollower(Session& session, std::function<void()> changed)
    : session_(session), changed_(std::move(changed)),
      watch_(FileWatch::open(std::vector<std::string>{
          session.paths.configFile(), session.paths.macroFile(0), session.paths.macroFile(1)})) {}

void ConfigFileFollower::takeBaseline(std::int32_t section) {
    sync_.takeBaseline(session_.settings, session_.paths, section);
}

std::vector<Error> ConfigFileFollower::unwatched() const {
    // When the watch could not be opened at all, its single error stands for every file.
    return watch_ ? watch_->failures() : std::vector<Error>{watch_.error()};
}

std::vector<int> ConfigFileFollower::fds() const {
    return watch_ ? std::vector<int>{watch_->fd()} : std::vector<int>{};
}

void ConfigFileFollower::process(Clock::time_point) {
    if (!watch_ || !watch_->takeChange())
        return;
    syncNow();
    // Counted even when the sync changed nothing, so a waiter can tell its save was read.
    ++changesRead_;
}

void ConfigFileFollower::syncNow() {
    if (sync_.sync(session_.settings, session_.paths) != ConfigFileSync::Outcome::Unchanged &&
        changed_)
        changed_();
}

} // namespace zantor::session
