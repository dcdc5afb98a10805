#pragma once

#include "entry_art.h"
#include "skin_description.h"

#include <QImage>
#include <QPolygon>

namespace zantor::skingen {

// previewColour: the cycle colour 0...6 the lighting preview shows, or kUnlit. `scale` is the
// picture's pixels per window pixel: the drawing is the same, with finer pixels.
QImage paintPage(const Description& d, Page page, State state, int previewColour, int scale = 1);
QImage paintMenu(const MenuDescription& menu, State state, int scale = 1);
QImage paintWarning(const Description& d, State state, int scale = 1);

// Masks: black inside the window, white outside, without antialiasing, so the outline survives
// the JPEG round trip exactly.
QImage paintMask(const Outline& outline);
QImage paintMenuMask(const MenuDescription& menu);

QPolygon outlinePolygon(const Outline& outline);

} // namespace zantor::skingen
