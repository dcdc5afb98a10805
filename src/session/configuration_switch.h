#pragma once

#include "config/mouse_config.h"
#include "device/settings_push.h"
#include "platform/result.h"
#include "session/config_file_sync.h"
#include "session/record_snapshot.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zantor {
struct AppPaths;
struct Settings;
} // namespace zantor

namespace zantor::session {

struct Session;
class SessionWorker;
class ConfigFileFollower;

// What a switch or a push did, for the program to show.
struct SwitchOutcome {
    int config = 0;       // the configuration made current; 0 for a push of the record
    std::string program;  // the rule's program when a rule asked for the switch
    Status loaded = Ok{}; // why the configuration was not loaded: then nothing was sent or saved
    MouseConfig sent;     // the configuration as sent and saved
    device::PushResult pushed;
    bool mousePresent = false; // whether the mouse's command collection was open
    // Another program saved what the record had not taken yet: nothing was sent or saved, so
    // that its save is not overwritten.
    bool stale = false;
};

// Loads configuration n into the record as choosing it does: the user macro library stays, as
// a configuration's macro copy is only as new as that configuration's last save. A file deleted
// or replaced under the program loads nothing, and the result says why.
Status loadChosenConfiguration(Settings& settings, const AppPaths& paths, int n);

// The record's state as the files held it when it last took them; when given, a switch or push
// that finds the files changed since does nothing and says it is stale.
using FilesTaken = std::optional<ConfigFileSync::Stored>;

// Makes configuration n current: loads it keeping the macro library of `record`, sends it to the
// mouse and saves it, as one change of the store from the load to the last save, so that no
// other writer's change falls between them; named `action` in the history unless it is part of
// a change the thread has open (whose commit then saves it). Runs on any thread; a running
// program runs it on its SessionWorker.
SwitchOutcome switchConfiguration(Session& session, int n, const RecordSnapshot& record,
                                  std::string_view action, const FilesTaken& taken = {});
// Sends and saves the record as it stands (Apply, the mouse's arrival, a power event), as one
// change of the store named `action`.
SwitchOutcome pushRecord(Session& session, const RecordSnapshot& record, std::string_view action,
                         const FilesTaken& taken = {});
// Saves the record's configuration into its section, with the macro copy, as Save does: one
// change named `action`.
Status saveRecord(Session& session, const RecordSnapshot& record, std::string_view action);
// The macro editor's Save: the library of the record's language, then the record with its
// macro copy, as one change.
Status saveMacrosAndRecord(Session& session, const RecordSnapshot& record, std::string_view action);

// The one switch of a running program, the window's and listen's: every request runs on the
// worker, and its outcome comes back on the owner's thread, where the record takes the
// configuration made current, the file follower its baseline, and then the request's `shown`
// tells the user. A switch asked for while another waits replaces it: only the newest focus
// counts. A push waiting behind another push is replaced by the newer one, which sends the
// newer record; a push is never dropped for a switch, so an Apply's edits are always saved.
class ConfigurationSwitch {
public:
    using Shown = std::function<void(const SwitchOutcome&)>;

    // `follower` may be null (nothing follows the files).
    ConfigurationSwitch(Session& session, SessionWorker& worker, ConfigFileFollower* follower,
                        std::string actionPrefix);
    ConfigurationSwitch(const ConfigurationSwitch&) = delete;
    ConfigurationSwitch& operator=(const ConfigurationSwitch&) = delete;

    // Nothing is sent when n is current already and no request is waiting or running.
    void makeCurrent(int n, std::string program, Shown shown);
    // `what` names the push in the history, after the owner's prefix ("Apply").
    void push(std::string what, Shown shown);
    // The configuration current once every request made so far has run.
    int target() const;
    // Whether a request waits or runs.
    bool busy() const { return running_ || !waiting_.empty(); }

private:
    struct Request {
        int config = 0; // 0: a push of the record
        std::string program;
        Shown shown;
        int staleRuns = 0; // how often it found another program's save first
        std::string what;  // a push's name
    };

    void enqueue(Request request);
    void startNext();
    void finished(SwitchOutcome outcome, Request request);

    Session& session_;
    SessionWorker& worker_;
    ConfigFileFollower* follower_;
    std::string actionPrefix_;
    std::deque<Request> waiting_;
    std::optional<int> running_; // the configuration of the request on the worker (0: a push)
};

} // namespace zantor::session
