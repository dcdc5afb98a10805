/*
 * Names a colour for a screen reader. wordOf sorts it into black, white, grey or a hue word using
 * the hue-and-chroma thresholds, and spokenColour adds the colour's hex form.
 */
#include "app/colour_words.h"

#include "app/ui_texts.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace zantor::app {
namespace {

// The hues below each bound, in degrees, and what they are called.
struct HueWord {
    int below;
    UiText word;
};
// Scanned in order, and the first bound above the hue wins. Red appears at both ends because hue
// wraps at 360.
constexpr std::array kHueWords{
    HueWord{15, {"red", "빨강"}},     HueWord{45, {"orange", "주황"}},
    HueWord{70, {"yellow", "노랑"}},  HueWord{160, {"green", "초록"}},
    HueWord{200, {"cyan", "청록"}},   HueWord{255, {"blue", "파랑"}},
    HueWord{290, {"purple", "보라"}}, HueWord{345, {"pink", "분홍"}},
    HueWord{361, {"red", "빨강"}},
};
constexpr UiText kBlack{"black", "검정"}, kGrey{"grey", "회색"}, kWhite{"white", "흰색"};
// Darker than this is black; less colourful than this (of 255) is a grey.
constexpr int kDarkest = 40, kLeastChroma = 40, kLightGrey = 200;

const UiText& wordOf(ScreenColour c) {
    const int r = c.red(), g = c.green(), b = c.blue();
    const int high = std::max({r, g, b}), low = std::min({r, g, b});
    const int chroma = high - low;
    // For example, (30,30,30) has high 30, which is below 40, so it is black.
    if (high < kDarkest)
        return kBlack;
    // (220,210,215) has chroma 10 and low 210, so it is white; (100,100,110) has chroma 10 and low
    // 100, so it is grey.
    if (chroma < kLeastChroma)
        return low >= kLightGrey ? kWhite : kGrey;
    double hue = 0;
    // For (0,0,255), blue is highest, so hue = 60 * (4 + 0) = 240, which is below 255 and gives
    // blue.
    if (high == r)
        hue = 60.0 * double(g - b) / chroma;
    else if (high == g)
        hue = 60.0 * (2.0 + double(b - r) / chroma);
    else
        hue = 60.0 * (4.0 + double(r - g) / chroma);
    // For (255,0,128), hue = 60 * -128 / 255 ≈ -30, which becomes 330 and gives pink.
    if (hue < 0)
        hue += 360;
    for (const HueWord& w : kHueWords)
        if (hue < w.below)
            return w.word;
    return kHueWords.back().word;
}

} // namespace

std::string spokenColour(ScreenColour colour, int language) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06X", unsigned(colour.rgb()));
    return std::string(wordOf(colour).of(language)) + " " + hex;
}

} // namespace zantor::app
