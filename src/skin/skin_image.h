#pragma once

#include <QImage>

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

} // namespace zantor::skin
