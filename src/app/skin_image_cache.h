#pragma once

#include "skin/skin_image.h"

#include <QImage>
#include <QRect>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

namespace zantor::app {

// The decoded skin images of the main window, kept between paints. A page's background is kept
// whole, and only the one last asked for (a page change decodes the next page's again); of every
// other image only the rectangles copied from it are kept, so the over, down and preview
// pictures of a page cost their hot spots, not a full window each, at three bytes a pixel. clear()
// makes the next paint read the files again (the language switch does, so a changed image shows by
// then at the latest).
class SkinImageCache {
public:
    explicit SkinImageCache(std::string skinsDir) : skinsDir_(std::move(skinsDir)) {}

    // What to copy for a rectangle: the pixels `rect` of `image` to `at` in the window (at 2x,
    // `rect` holds twice the window's pixels each way). The image is null when its file is
    // missing or cannot be decoded (said once per run on stderr), and `rect` is empty where the
    // window's rectangle lies outside the image.
    struct Source {
        const QImage* image;
        QRect rect;
        QPoint at;
    };

    // The pictures to draw from: 1x, or at a higher device pixel ratio the 2x ones (whose device
    // pixel ratio is set). A change lets go of what was decoded at the other scale.
    void setDevicePixelRatio(double ratio);
    int scale() const { return scale_; }

    // A page's background in RGB32, or a null image; the background asked for before is let go.
    const QImage& background(std::string_view name);
    // `rect` (within the window) of the image `name`, clipped to the image.
    Source part(std::string_view name, QRect rect);
    // A paint has ended: the whole images decoded for its parts are let go, and their memory
    // goes back to the system.
    void endPaint();
    void clear();

private:
    const QImage& decoded(std::string_view name);

    std::string skinsDir_;
    int scale_ = 1;
    std::string backgroundName_;
    QImage background_;
    struct Part {
        QPoint at;
        QImage image;
    };
    std::map<std::tuple<std::string, int, int, int, int>, Part> parts_;
    std::map<std::string, QImage, std::less<>> decoded_;
    std::set<std::string, std::less<>> reported_;
};

using skin::decodeRgbImage;

} // namespace zantor::app
