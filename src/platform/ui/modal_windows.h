#pragma once

namespace zantor::ui {

// Closes every popup menu and modal dialog (message boxes among them) the program has open, so
// that their own event loops end: for an exit that must not wait for a user. A dialog is
// rejected, as Esc would do. Window thread only.
void closeModalWindows();

} // namespace zantor::ui
