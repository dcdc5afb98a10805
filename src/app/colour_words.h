#pragma once

#include "platform/screen_colour.h"

#include <string>

namespace zantor::app {

// A colour as a screen reader says it: the nearest plain colour word and its #RRGGBB, in
// interface language `language` ("blue #0000FF").
std::string spokenColour(ScreenColour colour, int language);

} // namespace zantor::app
