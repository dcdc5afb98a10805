#pragma once

#include "platform/desktop/desktop.h"

#include <span>

namespace zantor {

// The desktops the program knows, one row each (desktop_table.cpp). The rows point at their
// focus sources and settings backends: what links this links those, and the libraries they use.
std::span<const Desktop> knownDesktops();

} // namespace zantor
