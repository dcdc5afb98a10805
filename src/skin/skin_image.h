#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <string>
#include <string_view>

namespace zantor::skin {

// Skin images are far smaller; a larger file is refused rather than read into memory.
inline constexpr std::size_t kMaxImageBytes = 64 * 1024 * 1024;

// Decodes an image file as RGB32 (a grey JPG decodes as 8-bit grey); null when it cannot. Only
// a regular file is read, without blocking: a FIFO in its place is refused (and named on
// stderr), never waited for.
QImage decodeRgbImage(const std::string& path);

// The same for a skin image of a skinned window; a file that is missing or cannot be decoded is
// named on stderr, and the window draws a plain fill in its place.
QImage loadSkinImage(const std::string& skinsDir, std::string_view name);

// The picture of a skinned window drawn at `devicePixelRatio`: above 1 the 2x picture, with its
// device pixel ratio set, so that a painter draws it at the window's size (a skin without one
// gives the 1x picture, enlarged when drawn).
QImage loadSkinPicture(const std::string& skinsDir, std::string_view name, double devicePixelRatio);

// The pixels of `picture` that show the window's `rect`.
QRect picturePixels(const QImage& picture, const QRect& rect);
// The size a picture is drawn at in the window.
QSize pictureSize(const QImage& picture);

} // namespace zantor::skin
