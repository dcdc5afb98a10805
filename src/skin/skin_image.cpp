/*
 * Loads skin pictures into QImages. decodeRgbImage reads the file's bytes under a size cap,
 * decodes them from memory and normalises them to RGB32. loadSkinImage adds a note on stderr
 * naming any file it could not load. loadSkinPicture prefers the @2x file on high-ratio screens
 * and falls back to the 1x one. picturePixels and pictureSize convert between window coordinates
 * and a picture's pixels.
 */
#include "skin/skin_image.h"

#include "platform/read_all.h"
#include "skin/skin_images.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

namespace zantor::skin {

QImage decodeRgbImage(const std::string& path) {
    // Read by us, not by Qt: only a regular file, opened without blocking, of a bounded size.
    auto bytes = readRegularFile(path, kMaxImageBytes);
    if (!bytes) {
        // A missing file stays silent here; loadSkinImage names it. Every other read error is
        // printed.
        if (bytes.error().code != ENOENT)
            std::fprintf(stderr, "zantor: %s\n", bytes.error().message.c_str());
        return {};
    }
    QByteArray data = QByteArray::fromStdString(*bytes);
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    // With no file name, the reader detects the format from the bytes.
    QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.format() == QImage::Format_RGB32 ? image
                                                  : image.convertToFormat(QImage::Format_RGB32);
}

QImage loadSkinImage(const std::string& skinsDir, std::string_view name) {
    const std::string path = skinsDir + "/" + std::string(name);
    QImage image = decodeRgbImage(path);
    if (image.isNull())
        std::fprintf(stderr, "zantor: skin image %s is missing or cannot be decoded\n",
                     path.c_str());
    return image;
}

QImage loadSkinPicture(const std::string& skinsDir, std::string_view name,
                       double devicePixelRatio) {
    if (const int scale = pictureScaleFor(devicePixelRatio); scale > 1) {
        QImage picture = decodeRgbImage(skinsDir + "/" + scaledImageName(name, scale));
        if (!picture.isNull()) {
            picture.setDevicePixelRatio(scale);
            return picture;
        }
    }
    return loadSkinImage(skinsDir, name);
}

QRect picturePixels(const QImage& picture, const QRect& rect) {
    // At ratio 2, window rect (10, 5, 30×20) maps to pixels (20, 10, 60×40); max(1, …) keeps a
    // ratio that rounds to 0 from collapsing the rect.
    const int scale = std::max(1, int(std::lround(picture.devicePixelRatio())));
    return QRect(rect.topLeft() * scale, rect.size() * scale);
}

QSize pictureSize(const QImage& picture) {
    return picture.deviceIndependentSize().toSize();
}

} // namespace zantor::skin
