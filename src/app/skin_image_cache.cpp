#include "app/skin_image_cache.h"

#include <malloc.h>

#include <cstdio>

namespace zantor::app {

const QImage& SkinImageCache::decoded(std::string_view name) {
    if (const auto found = decoded_.find(name); found != decoded_.end())
        return found->second;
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
        const QRect inside = rect.intersected(background_.rect());
        return {&background_, inside, inside.topLeft()};
    }
    const auto key = std::tuple(std::string(name), rect.x(), rect.y(), rect.width(), rect.height());
    auto found = parts_.find(key);
    if (found == parts_.end()) {
        const QImage& whole = decoded(name);
        const QRect inside = rect.intersected(whole.rect());
        // Skin images are opaque: three bytes a pixel keep all of a part, a quarter less than
        // the window's four. Parts are drawn on repaints only, where converting costs little.
        found = parts_
                    .emplace(key, Part{inside.topLeft(),
                                       whole.copy(inside).convertToFormat(QImage::Format_RGB888)})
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
