#pragma once

class QApplication;

namespace zantor::app {

// The skin's look for everything the toolkit draws itself (message boxes, the file and colour
// dialogs, scroll bars, the editor's controls): dark graphite with the skin's cyan accent.
void applySkinLook(QApplication& app);

} // namespace zantor::app
