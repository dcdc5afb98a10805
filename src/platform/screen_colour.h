#pragma once

#include <cstdint>

namespace zantor {

// A colour as the screen shows it, 8 bits a channel. The configuration and the window's colour
// choice hold it packed as 0x00BBGGRR; people and desktop notifications write it as 0xRRGGBB.
// Both packings go through here and nowhere else.
class ScreenColour {
public:
    constexpr ScreenColour() = default;
    constexpr ScreenColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
        : red_(red), green_(green), blue_(blue) {}

    // Bits above the low 24 are ignored.
    static constexpr ScreenColour fromBgr(std::uint32_t bgr) {
        return {channel(bgr, 0), channel(bgr, 8), channel(bgr, 16)};
    }
    static constexpr ScreenColour fromRgb(std::uint32_t rgb) {
        return {channel(rgb, 16), channel(rgb, 8), channel(rgb, 0)};
    }

    constexpr std::uint32_t bgr() const { return packed(red_, green_, blue_); }
    constexpr std::uint32_t rgb() const { return packed(blue_, green_, red_); }

    constexpr std::uint8_t red() const { return red_; }
    constexpr std::uint8_t green() const { return green_; }
    constexpr std::uint8_t blue() const { return blue_; }

    bool operator==(const ScreenColour&) const = default;

private:
    static constexpr std::uint8_t channel(std::uint32_t packedColour, int shift) {
        return static_cast<std::uint8_t>(packedColour >> shift & 0xFF);
    }
    // low in bits 0-7, middle in 8-15, high in 16-23.
    static constexpr std::uint32_t packed(std::uint8_t low, std::uint8_t middle,
                                          std::uint8_t high) {
        return std::uint32_t(low) | std::uint32_t(middle) << 8 | std::uint32_t(high) << 16;
    }

    std::uint8_t red_ = 0, green_ = 0, blue_ = 0;
};

} // namespace zantor
