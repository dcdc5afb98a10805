/*
 * Connects the host-side buttons, the automatic profiles and the change notices to the program's
 * event loop. A button thread reports a DPI level through post(), which queues it under postLock_
 * and adds one to the eventfd posted_. The loop then sees that fd readable and calls process(),
 * where takePosted() drains the queue and followDpiLevel() applies, shows and saves each level,
 * either at once or on the worker, ending in dpiLevelSaved(). The automatic-profile service exists
 * only after startAutoProfiles(), and from then on its fds and timeout join the loop's. The
 * destructor stops the buttons' threads before any member they call back into goes.
 */
#include "session/host_side.h"

#include "config/config_file.h"
#include "device/tracing_backend.h"
#include "platform/log.h"
#include "session/session.h"
#include "session/session_worker.h"

#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace zantor::session {

HostSide::HostSide(Session& session, Front front, std::unique_ptr<DesktopNotifier> notifier,
                   SessionWorker* worker)
    : session_(session), front_(std::move(front)), worker_(worker), notices_(std::move(notifier)),
      posted_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      buttons_(session.settings, *session.device,
               {.launch = {},
                .dpiLevelReported = [this](device::DpiLevelReport r) { post(r); },
                .scheduled =
                    [this](const std::string& line) {
                        if (session_.tracing)
                            session_.tracing->note(line);
                    }}) {
    if (!posted_.valid())
        logDebug("DPI levels are followed only when the loop wakes: %s", std::strerror(errno));
    // The notifications flag is read once here; later reloads of the rules file change it through
    // the service's reloaded hook.
    notices_.setEnabled(
        loadAutoProfiles(session.profiles, session.paths.autoProfileFile()).notifications);
}

HostSide::~HostSide() {
    buttons_.stop();
}

void HostSide::startAutoProfiles() {
    // Calling it a second time keeps the running service and does nothing.
    if (service_)
        return;
    service_.emplace(session_.profiles, session_.paths.autoProfileFile(),
                     AutoProfileService::Hooks{
                         .currentConfig =
                             [this] {
                                 // The front's answer wins because it counts switches already
                                 // asked for; without one the shared setting is read atomically.
                                 return front_.currentConfig
                                            ? front_.currentConfig()
                                            : session_.settings.currentConfig.load();
                             },
                         .switchTo = [this](const AutoProfileSwitch::Switch& to) { switchTo(to); },
                         .openFocus = [this] { return session_.openFocus(); },
                         .scan = {},
                         .reloaded =
                             [this](const AutoProfiles& a) {
                                 notices_.setEnabled(a.notifications);
                             }});
}

std::vector<int> HostSide::fds() const {
    std::vector<int> fds;
    if (posted_.valid())
        fds.push_back(posted_.get());
    if (service_)
        for (const int fd : service_->fds())
            fds.push_back(fd);
    return fds;
}

std::optional<LoopClient::Clock::duration> HostSide::timeout(Clock::time_point now) const {
    return service_ ? service_->timeout(now) : std::nullopt;
}

void HostSide::process(Clock::time_point now) {
    // Reports are drained before the service runs, so a rule acts on the DPI level as the mouse
    // last reported it.
    for (const device::DpiLevelReport& report : takePosted())
        followDpiLevel(report);
    if (service_)
        service_->process(now);
}

void HostSide::post(device::DpiLevelReport report) {
    {
        std::lock_guard lock(postLock_);
        reports_.push_back(report);
    }
    const std::uint64_t one = 1;
    // Each write adds one to the eventfd's counter; EAGAIN only means the counter is full, so a
    // wake-up is already pending and nothing needs logging.
    if (posted_.valid() && ::write(posted_.get(), &one, sizeof one) < 0 && errno != EAGAIN)
        logDebug("DPI level posted without a wake-up: %s", std::strerror(errno));
}

std::vector<device::DpiLevelReport> HostSide::takePosted() {
    std::uint64_t count = 0;
    // Reading first resets the counter, so a report posted after this read still leaves the fd
    // readable for the next pass, while one posted before the lock is taken below anyway.
    if (posted_.valid() && ::read(posted_.get(), &count, sizeof count) < 0 && errno != EAGAIN)
        logDebug("DPI level wake-up not read: %s", std::strerror(errno));
    std::lock_guard lock(postLock_);
    return std::exchange(reports_, {});
}

namespace {

// A run of the DPI button's presses keeps the version before the run, not a step of each.
Status saveReportedLevel(Settings& settings, const std::string& file, std::int32_t n) {
    // Runs::FirstKept makes a run of presses keep one version; if begin() fails nothing is
    // written, and a failed save returns before commit().
    auto change =
        settings.profiles.begin("the mouse's DPI button", profile::ProfileStore::Runs::FirstKept);
    if (!change)
        return change.error();
    if (Status saved = saveDpiLevel(settings, file, n); !saved)
        return saved;
    return change->commit();
}

} // namespace

void HostSide::followDpiLevel(const device::DpiLevelReport& report) {
    Settings& s = session_.settings;
    // The level is applied to the in-memory configuration and shown before any save, so the user
    // sees it even if saving fails.
    s.config.applyDeviceDpiLevel(report.level);
    notices_.dpiLevelChanged(s.config);
    if (front_.changed)
        front_.changed();
    // With no worker the save happens here on the owner's thread and its result goes straight to
    // dpiLevelSaved().
    if (!worker_) {
        dpiLevelSaved(saveReportedLevel(s, session_.paths.configFile(), s.currentConfig));
        return;
    }
    // Only the level is saved: the job needs the configuration, not the macro tables.
    worker_->post([&session = session_, config = s.config, n = s.currentConfig.load(),
                   this]() -> SessionWorker::Done {
        CollectedMessages quiet;
        Settings work(session.profiles, quiet);
        work.config = config;
        Status saved = saveReportedLevel(work, session.paths.configFile(), n);
        return [this, saved = std::move(saved)] {
            dpiLevelSaved(saved);
        };
    });
}

void HostSide::dpiLevelSaved(const Status& saved) {
    // Set before telling: a message box may run the loop, and the next failure in it is the same.
    const bool tell = !saved && !dpiSaveFailing_;
    dpiSaveFailing_ = !saved;
    if (tell)
        session_.settings.messages.showMessage("The DPI level could not be saved.",
                                               saved.error().message);
}

void HostSide::switchTo(const AutoProfileSwitch::Switch& to) {
    // The front switches first, then the notice is given and the change shown, so both see the new
    // configuration.
    if (front_.switchTo)
        front_.switchTo(to);
    notices_.profileSwitched(to.config, to.program, session_.settings.language);
    if (front_.changed)
        front_.changed();
}

} // namespace zantor::session
