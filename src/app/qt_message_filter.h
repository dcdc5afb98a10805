#pragma once

#include <functional>

namespace zantor::app {

// Turns the ways Qt ends the program for want of a display into one clear line on stderr:
// - before the application object exists, Qt's platform messages are held back, and a fatal
//   one (no display, no usable platform plugin) becomes "zantor: cannot open a window: …" and
//   exit status 1 instead of an abort;
// - when the connection to the X server breaks, Qt ends the program with status 1: `lost`
//   runs first, so the program can still say goodbye to the mouse.
void installQtMessageFilter();
// Messages held back so far go out now (the application object exists).
void releaseHeldQtMessages();
void onDisplayLost(std::function<void()> lost);

} // namespace zantor::app
