// The main window's part in the automatic profiles (starting them, the dialog), and the tray
// menu's other dialog, the doctor's verdicts.
#include "app/doctor_dialog.h"
#include "app/game_profiles_dialog.h"
#include "app/gmouse_dlg.h"
#include "app/tray_controller.h"
#include "app/ui_texts.h"

namespace zantor::app {

void CKOV_GMouseDlg::startAutoProfiles() {
    // Where another process carries out the host-side buttons, it also carries out the rules.
    if (!running_.host() || running_.host()->autoProfiles())
        return;
    running_.startAutoProfiles();
    hostLoop_->rearm(); // the rules' fds and scans too
    if (tray_)
        tray_->refreshToolTip();
}

void CKOV_GMouseDlg::openGameProfiles() {
    GameProfilesDialog dialog(ctx_, isVisible() ? this : nullptr);
    dialog.exec();
}

void CKOV_GMouseDlg::openDoctor() {
    DoctorDialog dialog(ctx_, isVisible() ? this : nullptr);
    dialog.exec();
}

} // namespace zantor::app
