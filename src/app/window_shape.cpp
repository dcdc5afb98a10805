/*
 * Builds the main window's shape from a mask image: the region taken from its pixels, and from
 * that the repaint region, with the macro editor's four control rectangles toggled in by exclusive
 * or. A mask that is missing or cannot be decoded gives a rectangle of the default size.
 */
#include "app/window_shape.h"

#include "app/qt_rect.h"
#include "app/skin_image_cache.h"
#include "skin/region_from_mask.h"

#include <array>
#include <cstdio>

namespace zantor::app {

QRegion repaintRegionOf(const QRegion& window, const skin::SkinLayout& layout) {
    QRegion region = window;
    const QRect bounds = window.boundingRect();
    const std::array<const skin::SkinRect*, 4> controls{&layout.editRect4, &layout.listRect2,
                                                        &layout.listRect1, &layout.editRect2};
    // Empty rectangles are skipped. Each other one is clipped to the window's bounding rectangle
    // first, so the xor can only cut into the window and never add area outside it.
    for (const skin::SkinRect* control : controls)
        if (!control->rect.empty())
            region = region.xored(QRegion(clippedRect(control->rect, bounds)));
    return region;
}

WindowShape shapeFromMask(const std::string& maskFile, const skin::SkinLayout& layout) {
    WindowShape shape;
    const QImage mask = decodeRgbImage(maskFile);
    if (mask.isNull()) {
        std::fprintf(stderr,
                     "zantor: window mask %s is missing or cannot be decoded; the window stays "
                     "rectangular\n",
                     maskFile.c_str());
        // shape.size is still kDefaultWindowSize here, so the region is that rectangle at the
        // origin, and masked stays false.
        shape.region = QRegion(QRect(QPoint(0, 0), shape.size));
    } else {
        shape.size = mask.size();
        shape.region = skin::RegionFromMask(mask);
        shape.masked = true;
    }
    // Computed on either path, from the final region.
    shape.repaintRegion = repaintRegionOf(shape.region, layout);
    return shape;
}

} // namespace zantor::app
