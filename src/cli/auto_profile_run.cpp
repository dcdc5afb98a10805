/*
 * Connects the automatic-profile service of a zantorctl run to the notifier that tells the user
 * about its switches. The service reads the current configuration number from the session's
 * settings. To switch, it calls back here: the chosen configuration is made current, loaded from
 * the saved file, pushed to the mouse, then printed and announced. A reload of the auto-profile
 * file turns the notifications on or off, and the DPI hook announces whatever level the settings
 * hold when it is called.
 */
#include "cli/auto_profile_run.h"

#include "config/config_file.h"
#include "platform/system/x11_focus_follower.h"

namespace zantor::cli {

// The member order matters: notices is built before service, whose callbacks call it.
AutoProfileRun::AutoProfileRun(DeviceSession& session, std::ostream& out, std::ostream& err)
    : session(session), notices(makeSessionNotifier("zantor")),
      service(session.store->profiles, session.paths().autoProfileFile(),
              {.currentConfig = [&session] { return session.settings().currentConfig.load(); },
               .switchTo =
                   [this, &session, &out, &err](const AutoProfileSwitch::Switch& to) {
                       Settings& s = session.settings();
                       // Set before the load, so it stays at the new number even when loading
                       // fails and the callback returns early.
                       s.currentConfig = to.config;
                       // A configuration read as zeros is neither sent nor saved over it.
                       if (Status loaded = loadConfig(s, session.paths().configFile(), to.config,
                                                      ConfigSource::Saved);
                           !loaded) {
                           err << "zantorctl: " << loaded.error().message << '\n';
                           return;
                       }
                       // Failed sends are told by the push; a failed save is told here.
                       if (const auto pushed = session.push(err); !pushed.saved)
                           err << "zantorctl: " << pushed.saved.error().message << '\n';
                       out << "configuration " << to.config;
                       if (!to.program.empty())
                           out << " for " << to.program;
                       out << '\n';
                       out.flush();
                       notices.profileSwitched(to.config, to.program, s.language);
                   },
               .openFocus = openX11FocusFollower,
               .scan = {},
               .reloaded =
                   [this](const AutoProfiles& a) {
                       notices.setEnabled(a.notifications);
                   }}) {}

std::function<void()> AutoProfileRun::dpiLevelHook() {
    return [this] {
        notices.dpiLevelChanged(session.settings().config);
    };
}

} // namespace zantor::cli
