#pragma once

#include "skin_description.h"

#include <QImage>

#include <string>
#include <string_view>
#include <vector>

namespace zantor::skingen {

// JPEG quality of every image: high enough that hot-spot edges stay crisp and the copied
// rectangles show no seams.
inline constexpr int kJpegQuality = 95;

struct SkinImage {
    std::string name; // file name in the skins folder
    QImage image;     // before JPEG compression
};

// The images of the skin at a picture scale: at 1 the 26 images, at kLargestPictureScale the
// 22 that are not masks, drawn at twice the pixels under their "@2x" names.
std::vector<SkinImage> renderSkinImages(const Description& d, int scale = 1);

// Checks the description, then writes the eight layout files and the images at both scales into
// the skins folder `skinsDir` (created when missing; other files in it are left alone). Returns
// the problems found; nothing is written when the description has any.
std::vector<std::string> writeSkin(const Description& d, const std::string& skinsDir);

} // namespace zantor::skingen
