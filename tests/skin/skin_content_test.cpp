// The committed skin in resources/skins: complete, consistent between its layouts and images,
// and the same layout in both languages.
#include "skin/region_from_mask.h"
#include "skin/skin_images.h"
#include "skin/skin_loader.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zantor::skin {
namespace {

// Points the app paths at the source tree's resources folder, so every check reads the committed
// skin and layout files rather than a temporary home.
const AppPaths kHome{std::string(ZANTOR_SOURCE_DIR) + "/resources"};
// Language codes for the loaders: 0 reads the Korean layout folder, 1 the English one.
constexpr int kKorean = 0, kEnglish = 1;

// Converts every picture to 32-bit RGB so the pixel comparisons and RegionFromMask see one format
// whatever the file stores.
QImage image(std::string_view name) {
    return QImage(QString::fromStdString(skinImagePath(kHome, name)))
        .convertToFormat(QImage::Format_RGB32);
}

// Rect keeps right and bottom as exclusive edges while QRect takes a size: a button at 10,20 sized
// 30 by 40 has Rect {10, 20, 40, 60} and becomes QRect(10, 20, 30, 40).
QRect qrect(const Rect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Both ends are included, so range(0, 0) is {0} and range(138, 143) has six entries; a first above
// last gives an empty list.
std::vector<int> range(int first, int last) {
    std::vector<int> v;
    for (int i = first; i <= last; ++i)
        v.push_back(i);
    return v;
}

// Concatenates the parts in order and keeps duplicates.
std::vector<int> joined(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> v;
    for (const auto& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

// The entries each page acts on or draws from.
const std::vector<int> kMainUsed = joined(
    {range(0, 0), range(2, 25), range(32, 33), range(41, 52), range(60, 137), range(138, 143)});
// Entry 32 of the colour page is the lighting preview rectangle that the last test compares
// pictures inside.
const std::vector<int> kColorUsed = joined({range(0, 16), range(18, 18), range(32, 32)});
const std::vector<int> kAdvancedUsed = joined({range(0, 27), range(30, 37), range(52, 52)});
// Frame entries that need a caption (12 and 13 are drawn as symbols).
const std::vector<int> kFrameCaptioned = joined({range(0, 0), range(2, 11), range(14, 19)});

struct Layouts {
    SkinLayout english, korean;
};

// Loads both layouts once, on first call, into a static shared by every test; a failed load is a
// non-fatal expectation in whichever test calls first, and later tests go on with whatever the
// loaders filled in.
const Layouts& layouts() {
    static const Layouts loaded = [] {
        Layouts l;
        profile::ProfileStore store;
        EXPECT_TRUE(loadSkinLayouts(l.english, store, kHome, kEnglish));
        EXPECT_TRUE(loadSkinLayouts(l.korean, store, kHome, kKorean));
        return l;
    }();
    return loaded;
}

// For each listed index the rectangle must be non-empty, and subtracting the window region from it
// must leave nothing, so every pixel lies inside the mask's shape. Every index in used must be
// below N.
template <std::size_t N>
void expectUsed(const std::array<SkinButton, N>& table, const std::vector<int>& used,
                const QRegion& window) {
    for (int i : used) {
        SCOPED_TRACE(i);
        const Rect r = table[static_cast<std::size_t>(i)].rect();
        EXPECT_FALSE(r.empty());
        EXPECT_TRUE(QRegion(qrect(r)).subtracted(window).isEmpty()) << "outside the window";
    }
}

TEST(CommittedSkin, EveryEntryThePagesUseHasARectangleInsideTheWindow) {
    // The main window's shape comes from its mask picture; the warning dialog has its own mask and
    // shape.
    const QRegion window = RegionFromMask(image(image::kMainMask));
    const QRegion warning = RegionFromMask(image(image::kWarningMask));
    for (const SkinLayout* l : {&layouts().english, &layouts().korean}) {
        SCOPED_TRACE(l == &layouts().english ? "English" : "Korean");
        expectUsed(l->mainButtons, kMainUsed, window);
        expectUsed(l->colorButtons, kColorUsed, window);
        expectUsed(l->advanceButtons, kAdvancedUsed, window);
        expectUsed(l->warningButtons, range(0, 2), warning);
        // The edit and list rectangles the controls sit in must also be non-empty and inside the
        // main window.
        for (const SkinRect* r :
             {&l->editRect2, &l->editRect3, &l->editRect4, &l->listRect1, &l->listRect2}) {
            EXPECT_FALSE(r->rect.empty());
            EXPECT_TRUE(QRegion(qrect(r->rect)).subtracted(window).isEmpty());
        }
        for (std::size_t k = 0; k < l->functionNames.size(); ++k)
            EXPECT_FALSE(l->functionNames[k].empty()) << "function " << k + 1;
        for (int i : kFrameCaptioned)
            EXPECT_FALSE(l->mainButtons[static_cast<std::size_t>(i)].caption.empty()) << i;
        // Unlike the pages, the warning table is checked whole: every entry needs a caption.
        for (const SkinButton& b : l->warningButtons)
            EXPECT_FALSE(b.caption.empty());
    }
}

TEST(CommittedSkin, BothLanguagesShareOneLayoutButNotTheirTexts) {
    const SkinLayout& en = layouts().english;
    const SkinLayout& ko = layouts().korean;
    // Compares rectangles by index over the first table's size; both arguments have the same array
    // type, so sizes match. Captions are left out because they are expected to differ.
    const auto sameRects = [](const auto& a, const auto& b) {
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(a[i].rect(), b[i].rect()) << "entry " << i;
    };
    sameRects(en.mainButtons, ko.mainButtons);
    sameRects(en.colorButtons, ko.colorButtons);
    sameRects(en.advanceButtons, ko.advanceButtons);
    sameRects(en.warningButtons, ko.warningButtons);
    EXPECT_EQ(en.listRect2.rect, ko.listRect2.rect);
    EXPECT_EQ(en.functionNames[0], "Left Click");
    EXPECT_EQ(ko.functionNames[0], "왼쪽 클릭");
    for (std::size_t k = 0; k < en.functionNames.size(); ++k)
        EXPECT_NE(en.functionNames[k], ko.functionNames[k]) << "function " << k + 1;
    EXPECT_NE(en.warningButtons[2].caption, ko.warningButtons[2].caption);
}

// The window's repaint region removes the four control rectangles by exclusive-or: they must
// not overlap each other, nor cover a hot spot; the six mouse parts must not overlap either.
TEST(CommittedSkin, ControlRectanglesAndMousePartsDoNotOverlap) {
    const SkinLayout& l = layouts().english;
    const std::vector<Rect> controls{l.editRect2.rect, l.editRect3.rect, l.editRect4.rect,
                                     l.listRect1.rect, l.listRect2.rect};
    // Half-open test, so rectangles that only touch do not overlap: for {0,0,10,10} and
    // {10,0,20,10}, b.left < a.right is 10 < 10, false. An empty rectangle never overlaps
    // anything.
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    // Each unordered pair of controls is tested once, and every control against the whole advanced
    // table, unused entries included.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(overlap(controls[i], controls[j])) << i << " " << j;
        for (const SkinButton& b : l.advanceButtons)
            EXPECT_FALSE(overlap(controls[i], b.rect())) << "control " << i;
    }
    for (int a = 138; a <= 143; ++a)
        for (int b = a + 1; b <= 143; ++b)
            EXPECT_FALSE(overlap(l.mainButtons[a].rect(), l.mainButtons[b].rect()))
                << a << " " << b;
}

// Each case names a mask, a pixel and whether the region must contain it: corner pixels are cut
// away, the middles of the four edges and the centre stay.
TEST(CommittedSkin, MasksCutAwayCornersAndKeepTheBody) {
    struct Case {
        std::string_view mask;
        QPoint point;
        bool inside;
    } cases[] = {
        {image::kMainMask, {0, 0}, false},     {image::kMainMask, {5, 5}, false},
        {image::kMainMask, {799, 0}, false},   {image::kMainMask, {799, 599}, false},
        {image::kMainMask, {788, 594}, false}, {image::kMainMask, {0, 599}, false},
        {image::kMainMask, {20, 20}, true},    {image::kMainMask, {400, 300}, true},
        {image::kMainMask, {0, 300}, true},    {image::kMainMask, {799, 300}, true},
        {image::kMainMask, {400, 0}, true},    {image::kMainMask, {400, 599}, true},
        {image::kWarningMask, {0, 0}, false},  {image::kWarningMask, {459, 149}, false},
        {image::kWarningMask, {459, 0}, true}, {image::kWarningMask, {230, 75}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + std::to_string(c.point.x()) + "," +
                     std::to_string(c.point.y()));
        EXPECT_EQ(RegionFromMask(image(c.mask)).contains(c.point), c.inside);
    }
    // A bounding rectangle of exactly 800 by 600 shows the region reaches every edge of the main
    // picture, so only corners are removed.
    EXPECT_EQ(RegionFromMask(image(image::kMainMask)).boundingRect(), QRect(0, 0, 800, 600));
}

TEST(CommittedSkin, ImagesOfOneWindowShareTheMaskSizeAndMenusHaveWholeRows) {
    const QSize main = image(image::kMainMask).size();
    // Each page's rest, hover and pressed pictures, and every preview colour picture, must match
    // the main mask's size so one region and one set of rectangles fit them all.
    for (const PageImages& page : kPageImages)
        for (std::string_view name : {page.normal, page.over, page.down})
            EXPECT_EQ(image(name).size(), main) << name;
    for (std::string_view name : kPreviewColourImages)
        EXPECT_EQ(image(name).size(), main) << name;

    const QSize menu = image(image::kMenuMask).size();
    const QSize sub = image(image::kSubMenuMask).size();
    // The row height is the menu mask's height divided by its row count, and the submenu must give
    // the same; for example a 150-pixel mask of 6 rows and a 100-pixel one of 4 both give 25.
    const int row = menu.height() / kMenuRows;
    EXPECT_EQ(sub.height() / kSubMenuRows, row) << "the menus' rows must line up";
    EXPECT_LE(menu.width(), 300);
    EXPECT_LE(kMenuRows * row + 1, 300);
    EXPECT_LE(sub.width(), 300);
    EXPECT_LE(kSubMenuRows * row + 1, 400);
    for (std::string_view name : {image::kMenuNormal, image::kMenuOver, image::kMenuDown})
        EXPECT_EQ(image(name).size(), menu) << name;
    for (std::string_view name : {image::kSubMenuNormal, image::kSubMenuOver, image::kSubMenuDown})
        EXPECT_EQ(image(name).size(), sub) << name;
    // The warning dialog is checked for a rest and a hover picture only, each the size of its
    // mask.
    const QSize warning = image(image::kWarningMask).size();
    EXPECT_EQ(image(image::kWarningNormal).size(), warning);
    EXPECT_EQ(image(image::kWarningOver).size(), warning);
}

// Share of the pixels of `r` that differ by more than 24 levels in some component.
double changed(const QImage& a, const QImage& b, const Rect& r) {
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // A pixel counts once when any one channel moves by more than 24 levels; the boolean
            // adds 0 or 1.
            count += std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24 ||
                     std::abs(qBlue(p) - qBlue(q)) > 24;
        }
    // Divides by the rectangle's area: 9 changed pixels in a 10 by 10 rectangle give 0.09, just
    // over the 0.08 the hover test asks for. An empty rectangle divides zero by zero, and the NaN
    // fails every comparison.
    return double(count) / ((r.right - r.left) * (r.bottom - r.top));
}

// Every hot spot looks different under the pointer, and again when pressed or chosen.
TEST(CommittedSkin, HoverAndPressedLooksAreVisiblyDifferent) {
    const SkinLayout& l = layouts().english;
    // One page's three pictures and its entries, each flagged with whether the pressed look must
    // differ from the hover look.
    struct Page {
        const char* name;
        PageImages images;
        std::vector<std::pair<const SkinButton*, bool>> entries; // entry, pressed look differs
    };
    std::vector<Page> pages(3);
    pages[0] = {"main", kPageImages[0], {}};
    pages[1] = {"advanced", kPageImages[1], {}};
    pages[2] = {"color", kPageImages[2], {}};
    // Main entries that must change on hover and again on press; entries 41 to 46 of kMainUsed are
    // not among them.
    for (int i : joined({range(0, 0), range(2, 19), range(20, 25), range(32, 33), range(47, 52),
                         range(60, 137)}))
        pages[0].entries.push_back({&l.mainButtons[i], true});
    for (int i : range(138, 143))
        pages[0].entries.push_back({&l.mainButtons[i], false}); // lit in both
    for (int i : joined({range(0, 27), range(30, 32), range(34, 37)}))
        pages[1].entries.push_back({&l.advanceButtons[i], true});
    for (int i : range(0, 16))
        pages[2].entries.push_back({&l.colorButtons[i], true});

    for (const Page& page : pages) {
        const QImage normal = image(page.images.normal), over = image(page.images.over),
                     down = image(page.images.down);
        for (const auto& [entry, pressedDiffers] : page.entries) {
            SCOPED_TRACE(std::string(page.name) + " entry at " + std::to_string(entry->x) + "," +
                         std::to_string(entry->y));
            // More than 8% of the entry's pixels must change from rest to hover, and for pressable
            // entries also from hover to pressed, so pressed is compared with hover, not with
            // rest.
            EXPECT_GT(changed(normal, over, entry->rect()), 0.08);
            if (pressedDiffers) {
                EXPECT_GT(changed(over, down, entry->rect()), 0.08);
            }
        }
    }
}

TEST(CommittedSkin, LightingPreviewHasADifferentPictureForEveryColour) {
    const SkinLayout& l = layouts().english;
    const Rect preview = l.colorButtons[32].rect();
    // Every colour picture plus the preview-off picture; each pair must differ in over 1% of the
    // preview's pixels, so no two colours share a picture.
    std::vector<std::string_view> pictures(kPreviewColourImages.begin(),
                                           kPreviewColourImages.end());
    pictures.push_back(kPreviewOffImage);
    for (std::size_t a = 0; a < pictures.size(); ++a)
        for (std::size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_GT(changed(image(pictures[a]), image(pictures[b]), preview), 0.01)
                << pictures[a] << " " << pictures[b];
    // Outside the preview the extra colour pictures are the page at rest.
    for (std::string_view name : {image::kColorPink, image::kColorWhite})
        EXPECT_EQ(changed(image(name), image(kPreviewOffImage), l.colorButtons[7].rect()), 0.0);
}

} // namespace
} // namespace zantor::skin
