#pragma once

#include "device/host_buttons.h"
#include "platform/desktop/notify/desktop_notifier.h"
#include "platform/unique_fd.h"
#include "session/auto_profile_service.h"
#include "session/change_notices.h"
#include "session/loop_client.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zantor::session {

struct Session;
class SessionWorker;

// The host side of a run: the host-side buttons, the automatic profiles and the change notices.
// The buttons' threads only carry out actions; a DPI level the mouse reports is posted here, by
// value, and followed and told on the owner's thread, in process(), and saved on the worker. The
// settings are touched only there.
class HostSide final : public LoopClient {
public:
    // What the program adds: its way of switching and of showing a change.
    struct Front {
        // A rule chose configuration `to.config`: make it current and push it as choosing it and
        // Apply do, telling the user of what failed.
        std::function<void(const AutoProfileSwitch::Switch& to)> switchTo;
        // The DPI level or the profile changed: show it.
        std::function<void()> changed;
        // The configuration current once the switches asked for have run; by default the
        // record's.
        std::function<int()> currentConfig;
    };

    // `worker`: where the DPI levels are saved; null saves them on the owner's thread.
    HostSide(Session& session, Front front, std::unique_ptr<DesktopNotifier> notifier,
             SessionWorker* worker = nullptr);
    ~HostSide() override;
    HostSide(const HostSide&) = delete;
    HostSide& operator=(const HostSide&) = delete;

    void start() { buttons_.start(); }
    // Ends the buttons' threads; DPI levels posted before are still followed by process().
    void stop() { buttons_.stop(); }
    device::HostButtons& buttons() { return buttons_; }
    const device::HostButtons& buttons() const { return buttons_; }

    // From now on the rules act (the rules file is read and watched).
    void startAutoProfiles();
    // Null until startAutoProfiles().
    const AutoProfileService* autoProfiles() const { return service_ ? &*service_ : nullptr; }
    const ChangeNotices& notices() const { return notices_; }

    std::vector<int> fds() const override;
    std::optional<Clock::duration> timeout(Clock::time_point now) const override;
    void process(Clock::time_point now) override;

private:
    // From the executor thread: never waits for more than the queue's lock.
    void post(device::DpiLevelReport report);
    std::vector<device::DpiLevelReport> takePosted();
    void followDpiLevel(const device::DpiLevelReport& report);
    void dpiLevelSaved(const Status& saved);
    void switchTo(const AutoProfileSwitch::Switch& to);

    Session& session_;
    Front front_;
    SessionWorker* worker_;
    ChangeNotices notices_;
    UniqueFd posted_; // an eventfd, readable while reports wait
    std::mutex postLock_;
    std::vector<device::DpiLevelReport> reports_;
    // Whether the last DPI-level save failed, so a run of failures is told once.
    bool dpiSaveFailing_ = false;
    std::optional<AutoProfileService> service_;
    // Last: its threads end before what they post to goes.
    device::HostButtons buttons_;
};

} // namespace zantor::session
