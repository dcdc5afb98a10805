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

SwitchOutcome pushCopy(Session& session, Settings& settings) {
    SwitchOutcome outcome;
    outcome.pushed =
        device::PushSettings(settings, session.paths, *session.device, *session.desktop);
    outcome.sent = settings.config;
    outcome.mousePresent = session.device->link.connected();
    return outcome;
}

// The file's lock for a switch or push; EDEADLK: this thread holds it already (zantorctl apply,
// from reading CurConfig on).
std::optional<profile::ProfileStore::Hold> holdConfigFile(Session& session) {
    auto hold = session.profiles.hold(session.paths.configFile());
    if (hold)
        return std::move(*hold);
    if (hold.error().code != EDEADLK)
        logDebug("switch without the file lock: %s", hold.error().message.c_str());
    return std::nullopt;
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
    const auto hold = holdConfigFile(session);
    if (staleFiles(session, work, taken))
        return staleOutcome(n);
    const auto named = session.history.begin(std::string(action));
    if (Status loaded = loadChosenConfiguration(work.settings, session.paths, n); !loaded) {
        SwitchOutcome outcome;
        outcome.config = n;
        outcome.loaded = std::move(loaded);
        outcome.mousePresent = session.device->link.connected();
        return outcome;
    }
    SwitchOutcome outcome = pushCopy(session, work.settings);
    outcome.config = n;
    return outcome;
}

SwitchOutcome pushRecord(Session& session, const RecordSnapshot& record, const FilesTaken& taken) {
    WorkCopy work(session, record);
    const auto hold = holdConfigFile(session);
    if (staleFiles(session, work, taken))
        return staleOutcome(0);
    return pushCopy(session, work.settings);
}

Status saveRecord(Session& session, const RecordSnapshot& record) {
    WorkCopy work(session, record);
    return saveConfig(work.settings, session.paths.configFile(), record.currentConfig,
                      MacroCopy::Include);
}

Status saveMacrosAndRecord(Session& session, const RecordSnapshot& record) {
    if (Status saved = macro::saveMacroLibrary(
            session.profiles, session.paths.macroFile(record.language), record.macros);
        !saved)
        return saved;
    return saveRecord(session, record);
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

void ConfigurationSwitch::push(Shown shown) {
    enqueue({0, {}, std::move(shown)});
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
    std::string action =
        actionPrefix_ + "switch to configuration " + std::to_string(request.config);
    // The job keeps no pointer to this object: a worker finishing its jobs at the exit may
    // outlive it. Only the result, run by the owner's loop, comes back here.
    worker_.post([this, &session = session_, snapshot = std::move(snapshot),
                  taken = std::move(taken), action = std::move(action),
                  request = std::move(request)]() mutable -> SessionWorker::Done {
        SwitchOutcome outcome = request.config == 0 ? pushRecord(session, snapshot, taken)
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
