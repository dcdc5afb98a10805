// The main window's part in the automatic profiles: the driver that switches, the dialog.
#include "app/auto_profile_driver.h"
#include "app/game_profiles_dialog.h"
#include "app/gmouse_dlg.h"
#include "app/tray_controller.h"
#include "app/ui_texts.h"

namespace zantor::app {

void CKOV_GMouseDlg::startAutoProfiles() {
    // Where another process carries out the host-side buttons, it also carries out the rules.
    if (!hostButtons_ || autoProfiles_)
        return;
    autoProfiles_ = std::make_unique<AutoProfileDriver>(
        ctx_, [this](int n) { switchByRule(n); }, makeSessionNotifier("zantor"));
    connect(autoProfiles_.get(), &AutoProfileDriver::stateChanged, this, [this] {
        if (tray_)
            tray_->refreshToolTip();
        update();
    });
    dpiListener_.store(autoProfiles_.get());
    if (tray_)
        tray_->refreshToolTip();
}

void CKOV_GMouseDlg::openGameProfiles() {
    GameProfilesDialog dialog(ctx_, isVisible() ? this : nullptr);
    dialog.exec();
}

} // namespace zantor::app
