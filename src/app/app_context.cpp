/*
 * Constructs the window program's context: Session takes the paths and messages, the dialogs are
 * kept, and the session kind is recorded.
 */
#include "app/app_context.h"
#include "platform/desktop/desktop_table.h"

namespace zantor::app {

AppContext::AppContext(AppPaths homePaths, std::unique_ptr<UserMessages> userMessages,
                       std::unique_ptr<ui::Dialogs> standardDialogs)
    : Session(std::move(homePaths), std::move(userMessages)), dialogs(std::move(standardDialogs)) {
    kind = sessionKind();
}

} // namespace zantor::app
