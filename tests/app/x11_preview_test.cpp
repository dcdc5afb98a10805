// The lighting preview on a real X server (Xvfb): the server draws each step from the pictures
// it keeps, so the window repaints nothing; what it shows is read back from the screen.
#include "app_fixture.h"

#include "config/colour_hot_spots.h"
#include "config/main_hot_spots.h"
#include "skin/skin_images.h"

#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <vector>

namespace zantor::app::test {
namespace {

namespace cs = colour_spots;
namespace image = skin::image;
using namespace std::chrono_literals;

// A point of the preview where the unlit picture and those of `lit` all differ.
QPoint whereLooksDiffer(const AppPaths& paths, std::vector<std::string_view> lit,
                        const skin::SkinButton& at) {
    std::vector<QImage> looks{decodeRgbImage(skin::skinImagePath(paths, skin::kPreviewOffImage))};
    for (const auto name : lit)
        looks.push_back(decodeRgbImage(skin::skinImagePath(paths, name)));
    for (int y = at.y; y < at.y + at.height; ++y)
        for (int x = at.x; x < at.x + at.width; ++x) {
            std::set<QRgb> colours;
            for (const QImage& look : looks)
                colours.insert(look.pixel(x, y));
            if (colours.size() == looks.size())
                return {x, y};
        }
    return {};
}

bool previewThreadRuns() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name == "zantor-preview")
            return true;
    }
    return false;
}

struct PaintSpy final : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

class X11Preview : public WindowTest {
protected:
    // The pixel the X server shows at `at` of the window (child windows included).
    QRgb shown(QPoint at) {
        return QGuiApplication::primaryScreen()
            ->grabWindow(window().winId(), at.x(), at.y(), 1, 1)
            .toImage()
            .pixel(0, 0);
    }
    // The colours seen at `at` over `time`, sampled every 40 ms.
    std::vector<QRgb> watch(QPoint at, std::chrono::milliseconds time) {
        std::vector<QRgb> seen;
        for (auto left = time; left > 0ms; left -= 40ms) {
            QTest::qWait(40);
            seen.push_back(shown(at));
        }
        return seen;
    }
    const skin::SkinButton& preview() { return context().layout.colorButtons[cs::kPreview]; }
    QImage skinImage(std::string_view name) {
        return decodeRgbImage(skin::skinImagePath(context().paths, name));
    }
    // The window started, the lighting page shown cycling pink alone at 200 ms a look, and the
    // steps on their own thread. `lit` is set to a point where the unlit picture, pink's and
    // `other`'s (if given) all differ.
    void startWithPinkCycling(std::optional<std::string_view> other = {}) {
        ASSERT_TRUE(start());
        config().ledCycleTime = 5;
        config().setCycleColoursFromMask(0b0000100);
        std::vector<std::string_view> looks{image::kColorPink};
        if (other)
            looks.push_back(*other);
        lit = whereLooksDiffer(context().paths, looks, preview());
        ASSERT_FALSE(lit.isNull());
        click(centreOfMain(main_spots::kColourTab));
        ASSERT_EQ(window().pageState().page, Page::Colour);
        ASSERT_TRUE(QTest::qWaitFor([&] { return previewThreadRuns(); }, 3000))
            << "the steps did not move to their own thread";
    }

    QPoint lit;
};

bool contains(const std::vector<QRgb>& seen, QRgb colour) {
    return std::find(seen.begin(), seen.end(), colour) != seen.end();
}

TEST_F(X11Preview, TheServerDrawsEveryStepWhileTheWindowRepaintsNothing) {
    ASSERT_NO_FATAL_FAILURE(startWithPinkCycling());
    const QImage pink = skinImage(image::kColorPink);
    const QImage grey = skinImage(skin::kPreviewOffImage);
    PaintSpy spy;
    window().installEventFilter(&spy);
    const auto seen = watch(lit, 1200ms);
    window().removeEventFilter(&spy);
    EXPECT_TRUE(contains(seen, pink.pixel(lit)));
    EXPECT_TRUE(contains(seen, grey.pixel(lit)));
    EXPECT_EQ(spy.paints, 0) << "a step repainted the window";

    // Leaving the page takes the server's pictures away: the main page shows there.
    click(centreOfMain(main_spots::kMainTab));
    ASSERT_EQ(window().pageState().page, Page::Main);
    EXPECT_FALSE(previewThreadRuns());
    QTest::qWait(100);
    EXPECT_EQ(shown(lit), picture().pixel(lit));
}

TEST_F(X11Preview, AnEditShowsInTheNextStepsAndHidingEndsTheSteps) {
    const std::string_view blueImage = skin::kPreviewColourImages[1];
    ASSERT_NO_FATAL_FAILURE(startWithPinkCycling(blueImage));
    const QImage pink = skinImage(image::kColorPink);
    const QImage blue = skinImage(blueImage);

    // As the user does it: blue on, pink off.
    click(centreOfColour(cs::kCycleColours.at(1)));
    click(centreOfColour(cs::kCycleColours.at(2)));
    ASSERT_EQ(config().cycleColourOn[1], 1);
    ASSERT_EQ(config().cycleColourOn[2], 0);
    // Once blue shows, the step under way has ended: pink is gone for good.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(lit) == blue.pixel(lit); }, 5000));
    EXPECT_FALSE(contains(watch(lit, 1200ms), pink.pixel(lit)));

    window().hide();
    EXPECT_FALSE(previewThreadRuns()) << "a hidden window's preview still steps";
    window().show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return previewThreadRuns(); }, 3000));
    EXPECT_TRUE(contains(watch(lit, 1200ms), blue.pixel(lit)));
}

// A repaint that changes what the area shows makes the pictures again: a skin picture replaced
// on disk shows after the language switch, which reads the skin again.
TEST_F(X11Preview, APictureThatChangedIsMadeAgain) {
    const std::string_view green = skin::kPreviewColourImages[3];
    ASSERT_NO_FATAL_FAILURE(startWithPinkCycling(green));
    const QImage pink = skinImage(image::kColorPink);
    const QImage greenImage = skinImage(green);
    ASSERT_TRUE(contains(watch(lit, 600ms), pink.pixel(lit)));

    const AppPaths paths = context().paths;
    std::filesystem::copy_file(skin::skinImagePath(paths, green),
                               skin::skinImagePath(paths, image::kColorPink),
                               std::filesystem::copy_options::overwrite_existing);
    click(centreOfMain(main_spots::kLanguageButtons.at(0)));
    // Once the new picture shows, the old one is gone for good.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(lit) == greenImage.pixel(lit); }, 5000));
    EXPECT_FALSE(contains(watch(lit, 1200ms), pink.pixel(lit)));
}

} // namespace
} // namespace zantor::app::test
