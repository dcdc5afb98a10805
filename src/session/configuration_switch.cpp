#include "session/configuration_switch.h"

#include "config/config_file.h"
#include "config/config_file_check.h"
#include "config/settings.h"
#include "macro/macro_files.h"
#include "platform/log.h"
#include "platform/message/user_messages.h"
#include "session/config_file_follower.h"
#include "session/session.h"
#include "session/session_worker.h"

#include <cerrno>
#include <utility>

namespace zantor::session {
namespace {

constexpr int kStaleRounds = 3;

// The record's copy a job works on: a worker never touches the record itself.
struct WorkCopy {
    CollectedMessages messages;
    Settings settings;

    WorkCopy(Session& session, const RecordSnapshot& record)
        : settings(session.profiles, messages) {
        fillFrom(settings, record);
    }
    ~WorkCopy() {
        for (const auto& m : messages.messages)
            logDebug("%s: %s", m.text.c_str(), m.detail.c_str());
    }
};

// The push's saves are part of `change`, committed here: the outcome says whether they were
// saved, all of them or none.
SwitchOutcome pushCopy(Session& session, Settings& settings,
                       profile::ProfileStore::Change& change) {
    SwitchOutcome outcome;
    outcome.pushed =
        device::PushSettings(settings, session.paths, *session.device, *session.desktop);
    if (outcome.pushed.saved)
        outcome.pushed.saved = change.commit();
    outcome.sent = settings.config;
    outcome.mousePresent = session.device->link.connected();
    return outcome;
}

// A switch or push that cannot take the store's lock, or load, sends and saves nothing.
SwitchOutcome notBegun(int n, Session& session, const Error& error) {
    SwitchOutcome outcome;
    outcome.config = n;
    outcome.loaded = error;
    outcome.mousePresent = session.device->link.connected();
    return outcome;
}

bool staleFiles(Session& session, WorkCopy& work, const FilesTaken& taken) {
    return taken && !ConfigFileSync::filesHold(*taken, work.settings, session.paths);
}

SwitchOutcome staleOutcome(int n) {
    SwitchOutcome outcome;
    outcome.config = n;
    outcome.stale = true;
    return outcome;
}

} // namespace

Status loadChosenConfiguration(Settings& settings, const AppPaths& paths, int n) {
    const std::string file = paths.configFile();
    if (Status readable = checkConfigFile(settings.profiles, file, n); !readable)
        return readable;
    settings.currentConfig = n;
    logIfFailed(loadConfigKeepingMacros(settings, file, n), "choosing a configuration");
    return Ok{};
}

SwitchOutcome switchConfiguration(Session& session, int n, const RecordSnapshot& record,
                                  std::string_view action, const FilesTaken& taken) {
    WorkCopy work(session, record);
    // From the load to the push's last save, one change: no other writer saves between them.
    auto change = session.profiles.begin(std::string(action));
    if (!change)
        return notBegun(n, session, change.error());
    if (staleFiles(session, work, taken))
        return staleOutcome(n);
    if (Status loaded = loadChosenConfiguration(work.settings, session.paths, n); !loaded)
        return notBegun(n, session, loaded.error());
    SwitchOutcome outcome = pushCopy(session, work.settings, *change);
    outcome.config = n;
    return outcome;
}

SwitchOutcome pushRecord(Session& session, const RecordSnapshot& record, std::string_view action,
                         const FilesTaken& taken) {
    WorkCopy work(session, record);
    auto change = session.profiles.begin(std::string(action));
    if (!change)
        return notBegun(0, session, change.error());
    if (staleFiles(session, work, taken))
        return staleOutcome(0);
    return pushCopy(session, work.settings, *change);
}

Status saveRecord(Session& session, const RecordSnapshot& record, std::string_view action) {
    WorkCopy work(session, record);
    auto change = session.profiles.begin(std::string(action));
    if (!change)
        return change.error();
    if (Status saved = saveConfig(work.settings, session.paths.configFile(), record.currentConfig,
                                  MacroCopy::Include);
        !saved)
        return saved;
    return change->commit();
}

Status saveMacrosAndRecord(Session& session, const RecordSnapshot& record,
                           std::string_view action) {
    auto change = session.profiles.begin(std::string(action));
    if (!change)
        return change.error();
    if (Status saved = macro::saveMacroLibrary(
            session.profiles, session.paths.macroFile(record.language), record.macros);
        !saved)
        return saved;
    if (Status saved = saveRecord(session, record, action); !saved)
        return saved;
    return change->commit();
}

ConfigurationSwitch::ConfigurationSwitch(Session& session, SessionWorker& worker,
                                         ConfigFileFollower* follower, std::string actionPrefix)
    : session_(session), worker_(worker), follower_(follower),
      actionPrefix_(std::move(actionPrefix)) {}

void ConfigurationSwitch::makeCurrent(int n, std::string program, Shown shown) {
    if (!busy() && session_.settings.currentConfig == n)
        return;
    enqueue({n, std::move(program), std::move(shown)});
}

void ConfigurationSwitch::push(std::string what, Shown shown) {
    enqueue({0, {}, std::move(shown), 0, std::move(what)});
}

int ConfigurationSwitch::target() const {
    for (auto it = waiting_.rbegin(); it != waiting_.rend(); ++it)
        if (it->config != 0)
            return it->config;
    if (running_ && *running_ != 0)
        return *running_;
    return session_.settings.currentConfig;
}

void ConfigurationSwitch::enqueue(Request request) {
    // Only the newest of two requests of a kind in a row counts: the newer switch is where the
    // focus went, the newer push sends the newer record.
    if (!waiting_.empty() && (waiting_.back().config == 0) == (request.config == 0))
        waiting_.back() = std::move(request);
    else
        waiting_.push_back(std::move(request));
    if (!running_)
        startNext();
}

void ConfigurationSwitch::startNext() {
    if (waiting_.empty())
        return;
    Request request = std::move(waiting_.front());
    waiting_.pop_front();
    running_ = request.config;
    Settings& record = session_.settings;
    record.config.recomputeCycleColourMask();
    // Taken now, not when asked for: a push waiting behind a switch sends what the switch loaded.
    RecordSnapshot snapshot = snapshotOf(record);
    // A follower that cannot take another program's save (the file unreadable, say) has the
    // request run unchecked after a few rounds, rather than never.
    FilesTaken taken =
        follower_ && request.staleRuns < kStaleRounds ? follower_->baseline() : std::nullopt;
    std::string action = actionPrefix_ + (request.config == 0 ? request.what
                                                              : "switch to configuration " +
                                                                    std::to_string(request.config));
    // The job never touches this object (a worker finishing its jobs at the exit may outlive
    // it): it only hands `this` on to its result, which the owner's loop runs.
    worker_.post([this, &session = session_, snapshot = std::move(snapshot),
                  taken = std::move(taken), action = std::move(action),
                  request = std::move(request)]() mutable -> SessionWorker::Done {
        SwitchOutcome outcome = request.config == 0 ? pushRecord(session, snapshot, action, taken)
                                                    : switchConfiguration(session, request.config,
                                                                          snapshot, action, taken);
        outcome.program = request.program;
        return [this, outcome = std::move(outcome), request = std::move(request)]() mutable {
            finished(std::move(outcome), std::move(request));
        };
    });
}

void ConfigurationSwitch::finished(SwitchOutcome outcome, Request request) {
    running_.reset();
    // Another program saved first: the record takes its save, then the request runs again on
    // what the record holds now.
    if (outcome.stale) {
        follower_->syncNow();
        ++request.staleRuns;
        waiting_.push_front(std::move(request));
        startNext();
        return;
    }
    if (outcome.config != 0 && outcome.loaded) {
        Settings& record = session_.settings;
        record.config = outcome.sent;
        record.currentConfig = outcome.config;
        if (follower_)
            follower_->takeBaseline(outcome.config);
    }
    if (request.shown)
        request.shown(outcome);
    startNext();
}

} // namespace zantor::session
