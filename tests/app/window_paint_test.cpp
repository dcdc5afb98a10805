// What the main window shows, pixel by pixel, with the shipped skin.
#include "app_fixture.h"

#include "app/hit_test.h"
#include "app/page_renderer.h"
#include "app/qt_colour.h"
#include "app/render_page.h"
#include "app/skin_image_cache.h"
#include "config/colour_hot_spots.h"
#include "config/main_hot_spots.h"
#include "skin/skin_images.h"

#include <QApplication>
#include <QColor>
#include <QPaintEvent>
#include <QTest>

#include <filesystem>

namespace zantor::app::test {
namespace {

namespace image = skin::image;
namespace ms = main_spots;
namespace cs = colour_spots;

// Index 2 of the configuration buttons, the third; a release on it makes configuration 3 current,
// and its rectangle is used for the hover and press looks.
constexpr int kProfile3 = ms::kConfigButtons.at(2);

// Packs the colour the app paints into a QRgb, so it compares directly with QImage::pixel values
// read from the window picture.
QRgb displayColour(ScreenColour colour) {
    return qColourOf(colour).rgb();
}

using WindowPaint = WindowTest;

// Each DPI level's swatch is sampled at its centre; SCOPED_TRACE names the level that fails.
TEST_F(WindowPaint, SwatchesShowTheDpiColours) {
    ASSERT_TRUE(start());
    const QImage shown = picture();
    for (int level = 0; level < kDpiLevelCount; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(shown.pixel(centreOfMain(ms::kDpiSwatches.at(level))),
                  displayColour(config().dpiDisplayColour[std::size_t(level)]));
    }
}

// Clicking cell 3 of level 2 sets that level's step to 3, so cells 0 to 3 take level 2's colour
// and cells 4 and up do not.
TEST_F(WindowPaint, AStepBarEndsAtTheSelectedCell) {
    ASSERT_TRUE(start());
    click(centreOfMain(stepCell(2, 3)));
    // Away from the cells: no hover look.
    QTest::mouseMove(&window(), centreOfMain(ms::kProfilesTitle));
    EXPECT_EQ(config().dpiStep[2], 3);
    const QImage shown = picture();
    const QRgb colour = displayColour(config().dpiDisplayColour[2]);
    // The check flips between step 3 and step 4; a hover look would also change a cell's colour,
    // hence the mouse move above.
    for (int step = 0; step < kDpiStepCount; ++step) {
        SCOPED_TRACE(step);
        if (step <= 3)
            EXPECT_EQ(shown.pixel(centreOfMain(stepCell(2, step))), colour);
        else
            EXPECT_NE(shown.pixel(centreOfMain(stepCell(2, step))), colour);
    }
}

// One point of the third configuration button is followed through the normal, hover, press and
// release looks, each against the skin image it should come from.
TEST_F(WindowPaint, HoveredAndPressedEntriesComeFromTheOverAndDownImages) {
    ASSERT_TRUE(start());
    const AppPaths paths = context().paths;
    const skin::SkinButton& profile3 = context().layout.mainButtons[kProfile3];
    const QPoint corner(profile3.x + 3, profile3.y + 3); // beside the caption
    // Without a difference between the over and down images here, the press check could pass on
    // the hover look alone.
    ASSERT_NE(skinPixel(paths, image::kMainOver, corner),
              skinPixel(paths, image::kMainDown, corner));

    EXPECT_EQ(picture().pixel(corner), skinPixel(paths, image::kMainNormal, corner));
    QTest::mouseMove(&window(), corner);
    EXPECT_EQ(picture().pixel(corner), skinPixel(paths, image::kMainOver, corner));
    QTest::mousePress(&window(), Qt::LeftButton, {}, corner);
    EXPECT_EQ(picture().pixel(corner), skinPixel(paths, image::kMainDown, corner));
    QTest::mouseRelease(&window(), Qt::LeftButton, {}, corner);
    EXPECT_EQ(context().settings.currentConfig, 3);
    // After the release this is the current configuration's button, so it keeps the down image
    // even with the mouse still over it.
    EXPECT_EQ(picture().pixel(corner), skinPixel(paths, image::kMainDown, corner))
        << "the current configuration's button stays down";
}

TEST_F(WindowPaint, TheLightingPreviewShowsTheColourPictures) {
    ASSERT_TRUE(start());
    config().ledCycleTime = 5; // 200 ms a look
    click(centreOfMain(ms::kColourTab));
    ASSERT_EQ(window().pageState().page, Page::Colour);
    const AppPaths paths = context().paths;
    const skin::SkinButton& preview = context().layout.colorButtons[cs::kPreview];
    // A point of the mouse picture where the lit and unlit pictures differ.
    const QImage grey = decodeRgbImage(skin::skinImagePath(paths, image::kColorNormalGray));
    const QImage pink = decodeRgbImage(skin::skinImagePath(paths, image::kColorPink));
    QPoint lit;
    // Scans the preview rectangle row by row; the lit.isNull() conditions stop both loops at the
    // first differing pixel.
    for (int y = preview.y; y < preview.y + preview.height && lit.isNull(); ++y)
        for (int x = preview.x; x < preview.x + preview.width && lit.isNull(); ++x)
            if (grey.pixel(x, y) != pink.pixel(x, y))
                lit = QPoint(x, y);
    ASSERT_FALSE(lit.isNull());

    // With one colour in the cycle, the preview should alternate between that colour's picture and
    // the unlit one.
    config().setCycleColoursFromMask(0b0000100); // pink only
    bool sawPink = false, sawGrey = false;
    // Samples every 50 ms for at most 60 rounds, about 3 s, which spans many 200 ms looks; the
    // loop ends early once both looks have been seen.
    for (int i = 0; i < 60 && !(sawPink && sawGrey); ++i) {
        QTest::qWait(50);
        const QRgb shown = picture().pixel(lit);
        sawPink |= shown == pink.pixel(lit);
        sawGrey |= shown == grey.pixel(lit);
    }
    EXPECT_TRUE(sawPink);
    EXPECT_TRUE(sawGrey);
}

// Each step of the preview repaints the preview alone, not the 800×600 window.
TEST_F(WindowPaint, APreviewStepRepaintsOnlyThePreview) {
    ASSERT_TRUE(start());
    config().ledCycleTime = 5; // 200 ms a look
    config().setCycleColoursFromMask(0b0000100);
    click(centreOfMain(ms::kColourTab));
    ASSERT_EQ(window().pageState().page, Page::Colour);
    // Records each paint rectangle and returns false, so the window still paints as usual.
    struct PaintSpy final : QObject {
        std::vector<QRect> rects;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                rects.push_back(static_cast<QPaintEvent*>(event)->rect());
            return false;
        }
    } spy;
    // The page's own repaint first, then two steps of the preview.
    QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    // Installing the filter after the flush keeps the full-window repaint from the page switch out
    // of the recorded rectangles.
    window().installEventFilter(&spy);
    // Waits up to 5 s for two paints, which are two preview steps.
    const bool stepped = QTest::qWaitFor([&] { return spy.rects.size() >= 2; }, 5000);
    window().removeEventFilter(&spy);
    const skin::SkinButton& preview = context().layout.colorButtons[cs::kPreview];
    ASSERT_TRUE(stepped) << "the preview steps";
    for (const QRect& painted : spy.rects)
        EXPECT_EQ(painted, QRect(preview.x, preview.y, preview.width, preview.height));
}

// At a device pixel ratio above 1 the page comes from the 2x pictures, its hot spots' looks
// included; a skin without them (one of the user's) is drawn from its 1x pictures, enlarged.
TEST_F(WindowPaint, AboveOneDevicePixelThePageComesFromThe2xPictures) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(start());
    const AppPaths paths = context().paths;
    const skin::SkinButton& profile3 = context().layout.mainButtons[kProfile3];
    const QPoint corner(profile3.x + 3, profile3.y + 3); // beside the caption
    const QPoint body(40, 520);                          // plain skin of the page
    PageState state = window().pageState();
    // Marks the button as hovered in a copy of the page state, so composePage draws its over look
    // without any mouse event.
    state.hovers.main = kProfile3;
    const auto twice = [](QPoint p) {
        return p * 2;
    };
    const auto pixel2x = [&](std::string_view name, QPoint at) {
        return skinPixel(paths, skin::scaledImageName(name, 2), twice(at));
    };
    ASSERT_NE(pixel2x(image::kMainNormal, corner), pixel2x(image::kMainOver, corner));

    SkinImageCache images(paths.skinsDir());
    // At ratio 2.0 each side doubles, from 800×600 to 1600×1200, and the cache reports that it
    // loaded the 2x set.
    const QImage fine = composePage(context(), state, images, window().shape(), 2.0);
    ASSERT_EQ(fine.size(), QSize(1600, 1200));
    EXPECT_EQ(images.scale(), 2);
    EXPECT_EQ(fine.pixel(twice(body)), pixel2x(image::kMainNormal, body));
    EXPECT_EQ(fine.pixel(twice(corner)), pixel2x(image::kMainOver, corner));
    // An enlarged 1x image would repeat one pixel over each 2×2 block, so the pixel one step
    // diagonally off must also match the 2x image.
    EXPECT_EQ(
        fine.pixel(twice(corner) + QPoint(1, 1)),
        skinPixel(paths, skin::scaledImageName(image::kMainOver, 2), twice(corner) + QPoint(1, 1)))
        << "each of the 2x picture's pixels, not one of four";
    // 1.5 shrinks the same pictures.
    EXPECT_EQ(composePage(context(), state, images, window().shape(), 1.5).size(),
              QSize(1200, 900));
    // At 1.5 the size is 800×1.5 by 600×1.5, while the cache stays at scale 2: the 2x pictures are
    // reduced, not the 1x ones enlarged.
    EXPECT_EQ(images.scale(), 2);

    // Once these 2x files are gone, a new cache falls back to the 1x files, and a pixel at a
    // doubled point equals the 1x pixel at the original point.
    for (std::string_view name : {image::kMainNormal, image::kMainOver})
        fs::remove(fs::path(paths.skinsDir()) / skin::scaledImageName(name, 2));
    SkinImageCache oneX(paths.skinsDir());
    const QImage enlarged = composePage(context(), state, oneX, window().shape(), 2.0);
    EXPECT_EQ(enlarged.pixel(twice(body)), skinPixel(paths, image::kMainNormal, body));
    EXPECT_EQ(enlarged.pixel(twice(corner)), skinPixel(paths, image::kMainOver, corner));
}

// The mask and two main images are deleted before start, which must still succeed.
TEST_F(WindowPaint, MissingImagesLeaveAPlainWindowAndAMissingMaskARectangle) {
    namespace fs = std::filesystem;
    fs::remove(fs::path(home()) / "skins" / image::kMainMask);
    fs::remove(fs::path(home()) / "skins" / image::kMainNormal);
    fs::remove(fs::path(home()) / "skins" / image::kMainOver);
    ASSERT_TRUE(start());
    EXPECT_FALSE(window().shape().masked);
    EXPECT_EQ(window().shape().region, QRegion(0, 0, 800, 600));
    EXPECT_EQ(window().size(), QSize(800, 600));
    QTest::mouseMove(&window(), centreOfMain(ms::kImportConfig));
    const QImage shown = picture();
    // Where no image can be drawn, the body shows the plain fill colour.
    EXPECT_EQ(shown.pixel(5, 300), QColor::fromRgb(kPlainFillRgb).rgb());
    EXPECT_EQ(shown.pixel(centreOfMain(ms::kDpiSwatches.at(0))),
              displayColour(config().dpiDisplayColour[0]))
        << "what does not come from an image is still drawn";
}

// A press on skin inside the shaped region that no hot spot covers drags the window.
TEST_F(WindowPaint, TheMaskShapesTheWindowAndEmptySkinInsideItDragsTheWindow) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(window().shape().masked);
    const QRegion& region = window().shape().region;
    EXPECT_FALSE(region.contains(QPoint(0, 0))) << "the cut corner";
    EXPECT_TRUE(region.contains(centreOfMain(ms::kConfigButtons.at(0))));

    // A spot of the bottom bar that no hot spot covers.
    QPoint empty;
    // Takes the first x on row 573 where computeHovers finds no hot spot and the region holds the
    // point.
    for (int x = 0; x < 800 && empty.isNull(); ++x)
        if (!computeHovers(x, 573, Page::Main, context().layout, config()).any() &&
            region.contains(QPoint(x, 573)))
            empty = QPoint(x, 573);
    ASSERT_FALSE(empty.isNull());

    const QPoint start = window().pos();
    // A press at the cut corner, outside the region, followed by a move must leave the window
    // where it was.
    QTest::mousePress(&window(), Qt::LeftButton, {}, QPoint(0, 0));
    QTest::mouseMove(&window(), QPoint(40, 30));
    QTest::mouseRelease(&window(), Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_EQ(window().pos(), start) << "a press outside the shape is not the window's";

    QTest::mousePress(&window(), Qt::LeftButton, {}, empty);
    QTest::mouseMove(&window(), empty + QPoint(40, 30));
    QTest::mouseRelease(&window(), Qt::LeftButton, {}, empty + QPoint(40, 30));
    EXPECT_EQ(window().pos(), start + QPoint(40, 30));
}

} // namespace
} // namespace zantor::app::test
