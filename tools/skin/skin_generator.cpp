/*
 * Turns a skin Description into files in a skins folder: the layout texts and a JPEG for every
 * look of each page, menu and warning window. renderSkinImages calls the painter once per image
 * and names each result for the requested scale, and at scale 1 also puts the four masks at the
 * front under their plain names. writeSkin runs the description checks first, then writes the
 * layout texts, then the images at scale 1 and at skin::kLargestPictureScale, reporting failures
 * as message strings rather than stopping.
 */
#include "skin_generator.h"

#include "layout_writer.h"
#include "skin_checks.h"
#include "skin_painter.h"

#include "skin/skin_images.h"

#include <QImageWriter>

#include <filesystem>
#include <fstream>

namespace zantor::skingen {
namespace {

namespace fs = std::filesystem;
namespace image = skin::image;

// Creates missing parent folders and replaces any existing file. The error from create_directories
// is dropped: a folder that could not be made shows up as the stream failing, and checking the
// stream after close also catches a failed final flush. An empty result means success.
std::string writeFile(const fs::path& path, const std::string& text) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return out ? std::string() : "cannot write " + path.string();
}

// Every image gets the same quality, with optimized and progressive writing turned off. An empty
// result means the write succeeded; otherwise Qt's error text is appended to the message.
std::string writeJpeg(const fs::path& path, const QImage& picture) {
    QImageWriter writer(QString::fromStdString(path.string()), "jpg");
    writer.setQuality(kJpegQuality);
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(picture))
        return "cannot write " + path.string() + ": " + writer.errorString().toStdString();
    return {};
}

} // namespace

std::vector<SkinImage> renderSkinImages(const Description& d, int scale) {
    using enum State;
    std::vector<SkinImage> images;
    // Masks are added only at scale 1 and skip scaledImageName. Their painters take no scale, so
    // they always have one picture pixel per window pixel.
    if (scale == 1)
        images = {{std::string(image::kMainMask), paintMask(d.window)},
                  {std::string(image::kMenuMask), paintMenuMask(d.menu)},
                  {std::string(image::kSubMenuMask), paintMenuMask(d.subMenu)},
                  {std::string(image::kWarningMask), paintMask(d.warningWindow)}};
    // Each picture is named with skin::scaledImageName for the scale of this call.
    const auto add = [&](std::string_view name, QImage picture) {
        images.push_back({skin::scaledImageName(name, scale), std::move(picture)});
    };
    const auto page = [&](Page p, State s, int colour) {
        return paintPage(d, p, s, colour, scale);
    };
    add(image::kMainNormal, page(Page::Main, Normal, kUnlit));
    add(image::kMainOver, page(Page::Main, Over, kUnlit));
    add(image::kMainDown, page(Page::Main, Down, kUnlit));
    add(image::kAdvancedNormal, page(Page::Advanced, Normal, kUnlit));
    add(image::kAdvancedOver, page(Page::Advanced, Over, kUnlit));
    add(image::kAdvancedDown, page(Page::Advanced, Down, kUnlit));
    // The lighting page's looks carry the preview's colours: unlit, yellow and blue.
    add(image::kColorNormalGray, page(Page::Color, Normal, kUnlit));
    // Indices 0 to 6 select the preview colour handed to the entries; only the gray look uses
    // kUnlit.
    add(image::kColorOverYellow, page(Page::Color, Over, 0));
    add(image::kColorDownBlue, page(Page::Color, Down, 1));
    add(image::kColorPink, page(Page::Color, Normal, 2));
    add(image::kColorGreen, page(Page::Color, Normal, 3));
    add(image::kColorRed, page(Page::Color, Normal, 4));
    add(image::kColorCyan, page(Page::Color, Normal, 5));
    add(image::kColorWhite, page(Page::Color, Normal, 6));
    add(image::kMenuNormal, paintMenu(d.menu, Normal, scale));
    add(image::kMenuOver, paintMenu(d.menu, Over, scale));
    add(image::kMenuDown, paintMenu(d.menu, Down, scale));
    add(image::kSubMenuNormal, paintMenu(d.subMenu, Normal, scale));
    add(image::kSubMenuOver, paintMenu(d.subMenu, Over, scale));
    add(image::kSubMenuDown, paintMenu(d.subMenu, Down, scale));
    add(image::kWarningNormal, paintWarning(d, Normal, scale));
    add(image::kWarningOver, paintWarning(d, Over, scale));
    return images;
}

std::vector<std::string> writeSkin(const Description& d, const std::string& skinsDir) {
    // Any problem from the checks returns before anything touches the disk. After that, a failed
    // file is recorded and the remaining files are still written.
    std::vector<std::string> problems = checkDescription(d);
    if (!problems.empty())
        return problems;
    for (const LayoutText& file : layoutTexts(d))
        if (std::string error = writeFile(fs::path(skinsDir) / file.path, file.text);
            !error.empty())
            problems.push_back(error);
    // Scale 1 yields the masks plus the page images; the largest scale repeats only the non-mask
    // images under their scaled names.
    for (const int scale : {1, skin::kLargestPictureScale})
        for (const SkinImage& picture : renderSkinImages(d, scale))
            if (std::string error = writeJpeg(fs::path(skinsDir) / picture.name, picture.image);
                !error.empty())
                problems.push_back(error);
    return problems;
}

} // namespace zantor::skingen
