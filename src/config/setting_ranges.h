#pragma once

#include "config/mouse_config.h"

#include <optional>
#include <string>

namespace zantor {

// The first stored setting of config outside the values the editors (the window's menus and
// `zantorctl set`) can give it, as "KEY=VALUE is outside LOW to HIGH"; nullopt when every one
// is inside. An import takes only a configuration with none, so nothing the mouse was never
// meant to get (function 9999, polling rate 99) is stored or sent.
std::optional<std::string> firstSettingOutOfRange(const MouseConfig& config);

} // namespace zantor
