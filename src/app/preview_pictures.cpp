#include "app/preview_pictures.h"

#include "app/lighting_preview.h"
#include "app/page_plan.h"
#include "platform/ui/x11_picture_area.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zantor::app {
namespace {

// The rows of a picture drawn at once: small enough to stay out of the memory the page keeps.
constexpr int kBandBytes = 64 * 1024;
// A picture is kept under the number page plans give it.
constexpr int kKeyCount = kUnlitPreview + 1;

PreviewLook lookOf(int key) {
    return key == kUnlitPreview ? PreviewLook{.colour = 0, .off = true}
                                : PreviewLook{.colour = key, .off = false};
}

// The pictures the steps can show with `config`, from any look: a step depends only on the
// look before it, and two rounds of the colours reach every look a cycle has.
std::array<bool, kKeyCount> reachableKeys(const MouseConfig& config) {
    std::array<bool, kKeyCount> reached{};
    for (int colour = 0; colour < kCycleColourCount; ++colour)
        for (const bool off : {false, true}) {
            PreviewLook look{.colour = colour, .off = off};
            for (int step = 0; step < 2 * kKeyCount; ++step) {
                look = nextPreviewLook(look, config);
                reached[std::size_t(previewPicture(look))] = true;
            }
        }
    return reached;
}

} // namespace

PreviewPictures::PreviewPictures(Render render, std::function<void()> fellBack)
    : render_(std::move(render)), fellBack_(std::move(fellBack)) {}

PreviewPictures::~PreviewPictures() {
    close();
}

bool PreviewPictures::start(QWidget& window, const QRect& area, PreviewLook look,
                            const MouseConfig& config) {
    if (area_)
        return true;
    // Device pixels line up with the window's only at a whole ratio.
    const qreal ratio = window.devicePixelRatioF();
    if (!window.windowHandle() || area.isEmpty() || ratio != std::round(ratio) ||
        refusedFor_ == window.winId())
        return false;
    const int whole = int(ratio);
    area_ = ui::X11PictureArea::open(window.winId(),
                                     QRect(area.topLeft() * whole, area.size() * whole));
    if (!area_) {
        refusedFor_ = window.winId();
        return false;
    }
    window_ = &window;
    shownArea_ = area;
    ratio_ = ratio;
    look_ = look;
    lighting_ = config;
    if (!makePictures(config) || !area_->show(previewPicture(look))) {
        refusedFor_ = window.winId();
        close(); // the window paints the area again
        return false;
    }
    if (!stepper_.start(
            previewInterval(config), [this] { return step(); }, "zantor-preview")) {
        refusedFor_ = window.winId(); // no thread: the window steps the preview itself
        close();
        return false;
    }
    return true;
}

PreviewLook PreviewPictures::look() const {
    const std::lock_guard lock(mutex_);
    return look_;
}

void PreviewPictures::repainted(const QRect& painted, const MouseConfig& config) {
    if (!area_)
        return;
    // What a look does not change (the rest of the page) is the same in every picture: when
    // the picture of the look shown comes out as it was, all are still right.
    if (painted.intersects(shownArea_) && !unchanged(previewPicture(look())))
        area_->forget();
    {
        const std::lock_guard lock(mutex_);
        lighting_ = config;
    }
    if (!makePictures(config)) {
        giveUp();
        return;
    }
    const std::lock_guard lock(mutex_);
    area_->show(previewPicture(look_));
}

PreviewLook PreviewPictures::close() {
    stepper_.stop();
    area_.reset();
    window_ = nullptr;
    band_ = QImage();
    return look();
}

void PreviewPictures::giveUp() {
    refusedFor_ = window_->winId();
    close();
    if (fellBack_)
        fellBack_();
}

bool PreviewPictures::makePictures(const MouseConfig& config) {
    auto wanted = reachableKeys(config);
    wanted[std::size_t(previewPicture(look()))] = true;
    for (int key = 0; key < kKeyCount; ++key)
        if (wanted[std::size_t(key)] && !area_->has(key) && !makePicture(key))
            return false;
    return true;
}

bool PreviewPictures::makePicture(int key) {
    if (!area_->create(key))
        return false;
    hashes_[std::size_t(key)] =
        renderPicture(key, [&](const QImage& band, int y) { area_->draw(key, y, band); });
    return true;
}

template <typename Use> std::size_t PreviewPictures::renderPicture(int key, Use use) {
    // Whole pixels: a band is a number of the window's rows.
    const int ratio = int(ratio_);
    const int width = shownArea_.width() * ratio;
    const int rows = std::max(1, kBandBytes / (width * 4 * ratio));
    if (band_.format() != area_->format() || band_.width() != width)
        band_ = QImage(width, rows * ratio, area_->format());
    band_.setDevicePixelRatio(ratio_);
    std::size_t hash = 0;
    for (int y = 0; y < shownArea_.height(); y += rows) {
        render_(band_, QRect(shownArea_.x(), shownArea_.y() + y, shownArea_.width(), rows),
                lookOf(key));
        use(band_, y * ratio);
        hash = qHashBits(band_.constBits(), std::size_t(band_.sizeInBytes()), hash);
    }
    return hash;
}

bool PreviewPictures::unchanged(int key) {
    return area_->has(key) &&
           renderPicture(key, [](const QImage&, int) {}) == hashes_[std::size_t(key)];
}

std::chrono::milliseconds PreviewPictures::step() {
    const std::lock_guard lock(mutex_);
    look_ = nextPreviewLook(look_, lighting_);
    if (!area_->show(previewPicture(look_)))
        QMetaObject::invokeMethod(
            window_, [this] { fillIn(); }, Qt::QueuedConnection);
    return previewInterval(lighting_);
}

void PreviewPictures::fillIn() {
    if (!area_)
        return;
    const int key = previewPicture(look());
    if (!area_->has(key) && !makePicture(key)) {
        giveUp();
        return;
    }
    const std::lock_guard lock(mutex_);
    area_->show(previewPicture(look_));
}

} // namespace zantor::app
