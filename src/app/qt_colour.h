#pragma once

#include "platform/screen_colour.h"

#include <QColor>

#include <cstdint>

namespace zantor::app {

inline QColor qColourOf(ScreenColour colour) {
    return QColor(colour.red(), colour.green(), colour.blue());
}

// The alpha channel is dropped: screen colours are opaque.
inline ScreenColour screenColourOf(const QColor& colour) {
    return ScreenColour(std::uint8_t(colour.red()), std::uint8_t(colour.green()),
                        std::uint8_t(colour.blue()));
}

} // namespace zantor::app
