#pragma once

#include "app/app_fonts.h"
#include "platform/ui/dialogs.h"
#include "session/session.h"
#include "skin/kov_menu.h"
#include "skin/skin_layout.h"

#include <memory>

namespace zantor::app {

// Everything the window program keeps for its whole run: the session (home folder, settings
// store, and for a window, not a --render run, the mouse and the desktop settings), the skin
// layout, the fonts and menus, and the dialogs. main makes one; tests make fresh ones.
struct AppContext : session::Session {
    AppContext(AppPaths homePaths, std::unique_ptr<UserMessages> userMessages,
               std::unique_ptr<ui::Dialogs> standardDialogs);

    skin::SkinLayout layout;
    std::unique_ptr<ui::Dialogs> dialogs;
    skin::CKovMenu contextMenu, trayMenu;
    AppFonts fonts;
};

} // namespace zantor::app
