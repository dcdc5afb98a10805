/*
 * Shows ready-made pictures in an X child window laid over part of another window, without the
 * toolkit's painting. open checks that X takes the image bytes as they are. It then makes an
 * unmapped child with the parent's depth and visual, no background and an empty input shape, plus
 * a graphics context. Pictures are pixmaps the size of the area, kept by key: create makes one,
 * draw uploads rows into it, and show makes it the background and maps or repaints. Every method
 * that touches pictures_ holds mutex_.
 */
#include "platform/ui/x11_picture_area.h"

#include "platform/ui/x11_support.h"

#include <xcb/shape.h>

#include <algorithm>
#include <bit>
#include <optional>

namespace zantor::ui {
namespace {

// A 24- or 32-bit true-colour visual must have these masks for QImage's 32-bit formats to match
// X's pixels byte for byte on a little-endian host.
constexpr std::uint32_t kRedMask = 0xFF0000, kGreenMask = 0x00FF00, kBlueMask = 0x0000FF;
constexpr int kBitsPerPixel = 32;
// open refuses areas that reach past this, so the int16 and uint16 casts below cannot wrap.
constexpr int kLargestSide = 0x7FFF; // X coordinates and sizes are 16-bit

// Blocks until the server has handled a checked request; true when it answered with an error.
bool refused(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    const x11::Reply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
    return error != nullptr;
}

// The image format whose bytes X takes as they are for a window of `depth` on `visual`: 32-bit
// pixels, 8 bits each of red, green and blue, in the host's byte order.
std::optional<QImage::Format> imageFormatFor(const xcb_setup_t* setup, std::uint8_t depth,
                                             xcb_visualid_t visual) {
    // Bytes are taken unchanged only when host and server both put the least significant byte
    // first, and only for depths 24 and 32.
    if (std::endian::native != std::endian::little ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || (depth != 24 && depth != 32))
        return std::nullopt;
    // The last pixmap format listed for this depth decides; a depth with none listed, or one
    // packed into other than 32 bits, is refused.
    bool fullPixels = false;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
         xcb_format_next(&format))
        if (format.data->depth == depth)
            fullPixels = format.data->bits_per_pixel == kBitsPerPixel;
    if (!fullPixels)
        return std::nullopt;
    // The visual is looked for under every screen's allowed depths; if it is not found at this
    // depth, the answer is no.
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen))
        for (auto d = xcb_screen_allowed_depths_iterator(screen.data); d.rem; xcb_depth_next(&d)) {
            if (d.data->depth != depth)
                continue;
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual)
                    return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                                   v.data->red_mask == kRedMask &&
                                   v.data->green_mask == kGreenMask &&
                                   v.data->blue_mask == kBlueMask
                               ? std::optional(depth == 32 ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_RGB32)
                               : std::nullopt;
        }
    return std::nullopt;
}

// Whether the server cuts input shapes, which came with version 1.1 of its shape extension.
bool cutsInputShapes(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    if (!shape || !shape->present)
        return false;
    const x11::Reply<xcb_shape_query_version_reply_t> version(
        xcb_shape_query_version_reply(connection, xcb_shape_query_version(connection), nullptr));
    return version && (version->major_version > 1 ||
                       (version->major_version == 1 && version->minor_version >= 1));
}

} // namespace

std::unique_ptr<X11PictureArea> X11PictureArea::open(WId window, const QRect& deviceRect) {
    xcb_connection_t* connection = x11::connection();
    const QRect largest(0, 0, kLargestSide, kLargestSide);
    // The area must lie within 0 to 0x7FFE on both axes of the parent, so x = -1 is refused, and
    // the server must cut input shapes; otherwise no area is made.
    if (!connection || !window || deviceRect.isEmpty() || !largest.contains(deviceRect) ||
        !cutsInputShapes(connection))
        return nullptr;
    const auto parent = xcb_window_t(window);
    const x11::Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, parent), nullptr));
    const x11::Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, parent), nullptr));
    if (!geometry || !attributes)
        return nullptr;
    const auto format =
        imageFormatFor(xcb_get_setup(connection), geometry->depth, attributes->visual);
    if (!format)
        return nullptr;

    // Same depth and visual as the window; no background until the first picture, so that
    // mapping it shows nothing else.
    const xcb_window_t child = xcb_generate_id(connection);
    const std::uint32_t background = XCB_BACK_PIXMAP_NONE;
    // Copying depth and visual from the parent gives the child the pixel layout that format was
    // checked against.
    if (refused(connection,
                xcb_create_window_checked(
                    connection, XCB_COPY_FROM_PARENT, child, parent, std::int16_t(deviceRect.x()),
                    std::int16_t(deviceRect.y()), std::uint16_t(deviceRect.width()),
                    std::uint16_t(deviceRect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP, &background)))
        return nullptr;
    // An empty input shape: the pointer meets the window below, which keeps its hover and
    // clicks and sees no leave when the pointer crosses the area.
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                         XCB_CLIP_ORDERING_UNSORTED, child, 0, 0, 0, nullptr);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, child, 0, nullptr);
    return std::unique_ptr<X11PictureArea>(
        new X11PictureArea(connection, window, deviceRect, *format, geometry->depth, child, gc));
}

X11PictureArea::X11PictureArea(xcb_connection_t* connection, WId parent, const QRect& rect,
                               QImage::Format format, std::uint32_t depth, std::uint32_t window,
                               std::uint32_t gc)
    : connection_(connection), parent_(parent), rect_(rect), format_(format), depth_(depth),
      window_(window), gc_(gc) {}

// The pixmaps go first, then the context and the window; the flush sends these requests even if no
// later request would.
X11PictureArea::~X11PictureArea() {
    forget();
    xcb_free_gc(connection_, gc_);
    xcb_destroy_window(connection_, window_);
    xcb_flush(connection_);
}

bool X11PictureArea::has(int key) const {
    const std::lock_guard lock(mutex_);
    return pictures_.contains(key);
}

// Replaces any picture already under key. If the server refuses the new pixmap, the key is left
// with none, because the old one is already freed.
bool X11PictureArea::create(int key) {
    xcb_connection_t* connection = connection_;
    const std::lock_guard lock(mutex_);
    if (const auto old = pictures_.find(key); old != pictures_.end()) {
        xcb_free_pixmap(connection, old->second);
        pictures_.erase(old);
    }
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    // The pixmap has the window's depth and the area's size, so show can use it as the background
    // as it is.
    if (refused(connection, xcb_create_pixmap_checked(connection, std::uint8_t(depth_), pixmap,
                                                      window_, std::uint16_t(rect_.width()),
                                                      std::uint16_t(rect_.height()))))
        return false;
    pictures_.emplace(key, pixmap);
    return true;
}

void X11PictureArea::draw(int key, int y, const QImage& rows) {
    xcb_connection_t* connection = connection_;
    const std::lock_guard lock(mutex_);
    const auto picture = pictures_.find(key);
    // A call with an unknown key, a width other than the area's, a format other than the one open
    // chose, or a negative y is dropped without a word.
    if (picture == pictures_.end() || rows.width() != rect_.width() || rows.format() != format_ ||
        y < 0)
        return;
    // In bands that each fit in one request.
    const auto stride = std::uint32_t(rows.bytesPerLine());
    // The server's limit is counted in four-byte units; less the request's own header, it is the
    // most pixel data one request can carry. A limit of 65535 units with a 4000-byte stride gives
    // bands of 65 rows.
    const std::uint32_t largestRequest =
        xcb_get_maximum_request_length(connection) * 4 - sizeof(xcb_put_image_request_t);
    const int rowsPerBand = int(std::max<std::uint32_t>(1, largestRequest / stride));
    // Rows past the area's bottom are dropped: y = 100 in an area 300 high with 500 rows gives end
    // = 200, and a y at or past the bottom gives no band.
    const int end = std::min(rows.height(), rect_.height() - y);
    for (int row = 0; row < end; row += rowsPerBand) {
        const int count = std::min(rowsPerBand, end - row);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, picture->second, gc_,
                      std::uint16_t(rows.width()), std::uint16_t(count), 0, std::int16_t(y + row),
                      0, std::uint8_t(depth_), stride * std::uint32_t(count),
                      rows.constScanLine(row));
    }
}

bool X11PictureArea::show(int key) {
    xcb_connection_t* connection = connection_;
    const std::lock_guard lock(mutex_);
    const auto picture = pictures_.find(key);
    if (picture == pictures_.end())
        return false;
    // Setting the background repaints nothing by itself; clear_area with zero width and height
    // repaints the whole window with it.
    xcb_change_window_attributes(connection, window_, XCB_CW_BACK_PIXMAP, &picture->second);
    if (mapped_)
        xcb_clear_area(connection, false, window_, 0, 0, 0, 0);
    else
        xcb_map_window(connection, window_); // paints the background as it maps
    mapped_ = true;
    xcb_flush(connection);
    return true;
}

void X11PictureArea::forget() {
    const std::lock_guard lock(mutex_);
    // A window keeps the background it was given after its pixmap is freed.
    for (const auto& [key, pixmap] : pictures_)
        xcb_free_pixmap(connection_, pixmap);
    pictures_.clear();
}

} // namespace zantor::ui
