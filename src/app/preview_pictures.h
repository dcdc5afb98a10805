#pragma once

#include "app/page_plan.h"
#include "app/page_state.h"
#include "config/mouse_config.h"
#include "platform/interval_thread.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <mutex>

namespace zantor::ui {
class X11PictureArea;
}

namespace zantor::app {

// The lighting preview drawn by the X server from one picture per look, kept on the server,
// and stepped by a thread of its own: a step wakes that thread alone, sends two small requests
// and paints nothing. Where that cannot be (Wayland, a fractional scale, a window without
// 32-bit pixels) start() says so and the window steps and repaints the preview itself.
class PreviewPictures {
public:
    // Paints into `target` the window's picture of its rectangle `area` as a repaint would
    // show it with the preview in `look` (`target` has the window's device pixel ratio).
    using Render = std::function<void(QImage& target, const QRect& area, PreviewLook look)>;

    // `fellBack` runs on the window's thread when the server refused a picture while running:
    // the preview stopped, and from then on the window steps it itself.
    PreviewPictures(Render render, std::function<void()> fellBack);
    ~PreviewPictures();
    PreviewPictures(const PreviewPictures&) = delete;
    PreviewPictures& operator=(const PreviewPictures&) = delete;

    // Shows `look` over `area` of `window` and steps on from it with `config`'s lighting;
    // false when the window has to step and repaint the preview itself. True while running.
    bool start(QWidget& window, const QRect& area, PreviewLook look, const MouseConfig& config);
    bool running() const { return area_ != nullptr; }
    // The look shown now.
    PreviewLook look() const;
    // The window repainted `painted` with `config`: the pictures it overlaps are made again,
    // and the steps follow `config`'s lighting from now on.
    void repainted(const QRect& painted, const MouseConfig& config);
    // Stops: the pictures go and the window shows its own picture of the area again. Returns
    // the look shown last.
    PreviewLook close();

private:
    // Every picture the steps can reach with `config` that is not kept yet is made (and the
    // one of `look_`); false when the server refused one.
    bool makePictures(const MouseConfig& config);
    bool makePicture(int key);
    // Renders the picture under `key` band by band, handing each to `use` with its first row
    // in device pixels; returns a hash of what was rendered.
    template <typename Use> std::size_t renderPicture(int key, Use use);
    // Whether the picture under `key` is kept and would come out the same now.
    bool unchanged(int key);
    // The server refused a picture: closed, and not tried again on this window.
    void giveUp();
    // On the stepping thread.
    std::chrono::milliseconds step();
    // A step met a look without its picture: the window's thread makes it.
    void fillIn();

    Render render_;
    std::function<void()> fellBack_;
    std::unique_ptr<ui::X11PictureArea> area_;
    QWidget* window_ = nullptr; // while running
    QRect shownArea_;
    qreal ratio_ = 1;
    QImage band_; // a few rows of a picture: the whole one is drawn band by band
    std::array<std::size_t, kUnlitPreview + 1> hashes_{}; // of each picture kept
    WId refusedFor_ = 0; // the window an area could not be opened on: not tried again
    IntervalThread stepper_;

    mutable std::mutex mutex_; // the look and the lighting the steps follow, and showing
    PreviewLook look_;
    MouseConfig lighting_;
};

} // namespace zantor::app
