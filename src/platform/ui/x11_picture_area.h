#pragma once

#include <QImage>
#include <QRect>
#include <QWindow>

#include <map>
#include <memory>
#include <mutex>

struct xcb_connection_t;

namespace zantor::ui {

// A rectangle of a top-level window that the X server paints by itself, from pictures kept on
// the server: showing another picture is two small requests, with no reply, no repaint and no
// image sent. It is a child window that takes no input (clicks and the pointer go to the window
// below it, as if it were not there) and stays unmapped until the first picture is shown.
// show() may be called on any thread (X connections serve several); the rest on the thread
// that opened the area.
class X11PictureArea {
public:
    // Over `deviceRect` (device pixels, inside the window) of the native window `window`. Null
    // off X11, when the window's visual takes no 32-bit RGB image, or when the server refuses.
    static std::unique_ptr<X11PictureArea> open(WId window, const QRect& deviceRect);
    ~X11PictureArea();
    X11PictureArea(const X11PictureArea&) = delete;
    X11PictureArea& operator=(const X11PictureArea&) = delete;

    WId parent() const { return parent_; }
    const QRect& deviceRect() const { return rect_; }
    // What add() takes: the area's size in device pixels, in the window's pixel format.
    QImage::Format format() const { return format_; }

    bool has(int key) const;
    // A new picture under `key` (replacing what it held), undefined until drawn; false when
    // the server refuses it.
    bool create(int key);
    // Draws `rows` (format(), as wide as the area) into the picture under `key` from row `y`
    // down; rows past the area's end are left out.
    void draw(int key, int y, const QImage& rows);
    // Shows the picture kept under `key`; false when none is.
    bool show(int key);
    // Frees every picture kept. The one shown stays on screen until the next show().
    void forget();

private:
    X11PictureArea(xcb_connection_t* connection, WId parent, const QRect& rect,
                   QImage::Format format, std::uint32_t depth, std::uint32_t window,
                   std::uint32_t gc);

    xcb_connection_t* connection_;
    WId parent_;
    QRect rect_;
    QImage::Format format_;
    std::uint32_t depth_, window_, gc_;
    mutable std::mutex mutex_;              // pictures_ and mapped_
    std::map<int, std::uint32_t> pictures_; // key → server pixmap
    bool mapped_ = false;
};

} // namespace zantor::ui
