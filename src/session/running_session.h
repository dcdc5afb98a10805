#pragma once

#include "config/config_file.h"
#include "platform/desktop/notify/desktop_notifier.h"
#include "session/config_file_follower.h"
#include "session/configuration_switch.h"
#include "session/host_side.h"
#include "session/loop_client.h"
#include "session/session_worker.h"
#include "session/simulated_mouse_server.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zantor::session {

struct Session;

// What a running program does with its session, written once for the window and zantorctl
// listen: the worker that sends and saves, the follower of the files, the one switch, the host
// side with the automatic profiles, and what the mouse's arrival and a resume bring. The program
// is a front: it drives clients() from its loop, and tells and shows what happens.
class RunningSession {
public:
    using Shown = ConfigurationSwitch::Shown;
    struct Front {
        // The record took another program's save (the language included).
        std::function<void()> filesChanged;
        // The host side changed the record (a DPI level the mouse reported, a profile): show it.
        std::function<void()> changed;
        // A rule's switch ran: tell what failed.
        Shown ruleSwitched;
    };

    // `actionPrefix` names the switches and pushes in the history ("window: ").
    RunningSession(Session& session, Front front, std::string actionPrefix);
    ~RunningSession();
    RunningSession(const RunningSession&) = delete;
    RunningSession& operator=(const RunningSession&) = delete;

    // The host-side buttons, once the caller holds the host-buttons lock; `notifier` shows the
    // change notices. A simulated mouse is served to the press and inject of other programs of
    // the home from then on.
    void startButtons(std::unique_ptr<DesktopNotifier> notifier);
    // From now on the rules act.
    void startAutoProfiles();
    HostSide* host() { return host_.get(); }

    // Sends and saves the record; `what` names it in the history after the prefix ("Apply").
    void push(std::string what, Shown shown);
    // Makes configuration n current, as a rule does (`program`: the rule's).
    void makeCurrent(int n, std::string program, Shown shown);
    // The mouse arrived (or was chosen): it is sent the record only when the files changed since
    // it last got it, or it never got anything from this run. True when a push was asked for.
    bool mouseArrived(Shown shown);
    // The system resumed from a suspend: the mouse may have been reset, so it gets the record.
    void resumed(Shown shown);

    SessionWorker& worker() { return worker_; }
    ConfigFileFollower& files() { return files_; }
    ConfigurationSwitch& configurations() { return configurations_; }
    // What the program's loop drives: the worker, the follower, the host side once started.
    std::vector<LoopClient*> clients();
    // At the end: the sends and saves asked for are made, the buttons stop, and the DPI levels
    // they reported last are followed and saved.
    void finish();

private:
    // What the mouse last got from this run: the configuration and its settings.
    struct Sent {
        int config = 0;
        ConfigValues values;
        bool operator==(const Sent&) const = default;
    };
    Shown noting(Shown shown);

    Session& session_;
    Front front_;
    SessionWorker worker_;
    ConfigFileFollower files_;
    ConfigurationSwitch configurations_;
    std::unique_ptr<HostSide> host_;
    std::unique_ptr<SimulatedMouseServer> served_;
    std::optional<Sent> sent_;
};

} // namespace zantor::session
