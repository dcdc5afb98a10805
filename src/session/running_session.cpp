#include "session/running_session.h"

#include "config/settings.h"
#include "platform/log.h"
#include "session/session.h"

namespace zantor::session {

RunningSession::RunningSession(Session& session, Front front, std::string actionPrefix)
    : session_(session), front_(std::move(front)), files_(session,
                                                          [this] {
                                                              if (front_.filesChanged)
                                                                  front_.filesChanged();
                                                          }),
      configurations_(session, worker_, &files_, std::move(actionPrefix)) {}

// The buttons' threads end before the worker they post to.
RunningSession::~RunningSession() {
    served_.reset();
    if (host_)
        host_->stop();
}

void RunningSession::startButtons(std::unique_ptr<DesktopNotifier> notifier) {
    host_ = std::make_unique<HostSide>(
        session_,
        HostSide::Front{.switchTo =
                            [this](const AutoProfileSwitch::Switch& to) {
                                makeCurrent(to.config, to.program, front_.ruleSwitched);
                            },
                        .changed = front_.changed,
                        .currentConfig =
                            [this] {
                                return configurations_.target();
                            }},
        std::move(notifier), &worker_);
    host_->start();
    if (!session_.simulated)
        return;
    auto served = SimulatedMouseServer::start(session_.paths.exeDir, *session_.simulated,
                                              host_->buttons(), [this] { return !worker_.busy(); });
    if (served)
        served_ = std::move(*served);
    else
        logDebug("the simulated mouse is not served to other programs: %s",
                 served.error().message.c_str());
}

void RunningSession::startAutoProfiles() {
    if (host_ && !host_->autoProfiles())
        host_->startAutoProfiles();
}

RunningSession::Shown RunningSession::noting(Shown shown) {
    return [this, shown = std::move(shown)](const SwitchOutcome& outcome) {
        // A push the mouse took only in part leaves it holding what nobody knows.
        if (outcome.loaded && outcome.pushed.failedSends > 0)
            sent_.reset();
        else if (outcome.loaded && outcome.mousePresent)
            sent_ =
                Sent{outcome.config != 0 ? outcome.config : int(session_.settings.currentConfig),
                     configValues(outcome.sent)};
        if (shown)
            shown(outcome);
    };
}

void RunningSession::push(std::string what, Shown shown) {
    configurations_.push(std::move(what), noting(std::move(shown)));
}

void RunningSession::makeCurrent(int n, std::string program, Shown shown) {
    configurations_.makeCurrent(n, std::move(program), noting(std::move(shown)));
}

bool RunningSession::mouseArrived(Shown shown) {
    // What the files hold for the configuration current in them, as the record last took it;
    // edits not saved yet are not news for the mouse.
    const auto& files = files_.baseline();
    // A push under way may have reached the mouse that went only in part: it gets another.
    const bool changed = configurations_.busy() || !sent_ || !files ||
                         !(*sent_ == Sent{files->currentConfig, configValues(files->config)});
    if (changed)
        push("push at the mouse's arrival", std::move(shown));
    return changed;
}

void RunningSession::resumed(Shown shown) {
    push("push after a power event", std::move(shown));
}

std::vector<LoopClient*> RunningSession::clients() {
    std::vector<LoopClient*> clients{&worker_, &files_};
    if (host_)
        clients.push_back(host_.get());
    return clients;
}

void RunningSession::finish() {
    served_.reset(); // before the buttons it plays on
    worker_.finish();
    if (!host_)
        return;
    host_->stop();
    host_->process(LoopClient::Clock::now());
}

} // namespace zantor::session
