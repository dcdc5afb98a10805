#include "app/skin_image_cache.h"

#include "skin/skin_images.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zantor::app {
namespace {

// Where a pixel of a picture lies in the window.
QPoint windowPoint(const QImage& picture, QPoint pixel) {
    const int scale = std::max(1, int(std::lround(picture.devicePixelRatio())));
    return QPoint(pixel.x() / scale, pixel.y() / scale);
}

} // namespace

void SkinImageCache::setDevicePixelRatio(double ratio) {
    const int scale = skin::pictureScaleFor(ratio);
    if (scale == scale_)
        return;
    clear();
    scale_ = scale;
}

const QImage& SkinImageCache::decoded(std::string_view name) {
    if (const auto found = decoded_.find(name); found != decoded_.end())
        return found->second;
    if (scale_ > 1) {
        // A skin without 2x pictures is drawn from its 1x ones.
        QImage picture = decodeRgbImage(skinsDir_ + "/" + skin::scaledImageName(name, scale_));
        if (!picture.isNull()) {
            picture.setDevicePixelRatio(scale_);
            return decoded_.emplace(std::string(name), std::move(picture)).first->second;
        }
    }
    const std::string path = skinsDir_ + "/" + std::string(name);
    QImage image = decodeRgbImage(path);
    if (image.isNull() && reported_.insert(std::string(name)).second)
        std::fprintf(stderr, "zantor: skin image %s is missing or cannot be decoded\n",
                     path.c_str());
    return decoded_.emplace(std::string(name), std::move(image)).first->second;
}

const QImage& SkinImageCache::background(std::string_view name) {
    if (name != backgroundName_) {
        background_ = QImage(); // let the old one go before the next is decoded
        background_ = decoded(name);
        decoded_.erase(std::string(name));
        backgroundName_ = std::string(name);
    }
    return background_;
}

SkinImageCache::Source SkinImageCache::part(std::string_view name, QRect rect) {
    // The off preview and the like are cut from the background that is kept anyway.
    if (name == backgroundName_ && !background_.isNull()) {
        const QRect inside = skin::picturePixels(background_, rect).intersected(background_.rect());
        return {&background_, inside, windowPoint(background_, inside.topLeft())};
    }
    const auto key = std::tuple(std::string(name), rect.x(), rect.y(), rect.width(), rect.height());
    auto found = parts_.find(key);
    if (found == parts_.end()) {
        const QImage& whole = decoded(name);
        const QRect inside = skin::picturePixels(whole, rect).intersected(whole.rect());
        // Skin images are opaque: three bytes a pixel keep all of a part, a quarter less than
        // the window's four. Parts are drawn on repaints only, where converting costs little.
        QImage copied = whole.copy(inside).convertToFormat(QImage::Format_RGB888);
        copied.setDevicePixelRatio(whole.devicePixelRatio());
        found = parts_.emplace(key, Part{windowPoint(whole, inside.topLeft()), std::move(copied)})
                    .first;
    }
    const Part& part = found->second;
    return {&part.image, part.image.rect(), part.at};
}

void SkinImageCache::endPaint() {
    if (decoded_.empty())
        return;
    decoded_.clear();
    // A freed full-window image may sit in the middle of the heap, where the allocator would
    // keep it: this happens once per page and picture, not per paint.
    ::malloc_trim(0);
}

void SkinImageCache::clear() {
    backgroundName_.clear();
    background_ = QImage();
    parts_.clear();
    decoded_.clear();
}

} // namespace zantor::app
