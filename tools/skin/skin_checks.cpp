/*
 * Checks a skin Description and returns one message per problem found, an empty list when there is
 * none. checkDescription gathers each page's entries, the frame entries that frameEntryOnPage
 * shows there plus the page's own, and hands them to one Checker, which collects every failure
 * instead of stopping at the first. Placement checks test index ranges, duplicates, empty boxes,
 * boxes outside the window's mask and overlaps; caption checks forbid commas, line breaks and edge
 * blanks and measure each text in both interface fonts; the function-name and menu checks test
 * menu texts and sizes. Text is measured on a small fixed-resolution image, so results do not vary
 * with the screen.
 */
#include "skin_checks.h"

#include "skin_painter.h"

#include "config/advanced_hot_spots.h"
#include "config/colour_hot_spots.h"
#include "config/main_hot_spots.h"
#include "skin/region_from_mask.h"
#include "skin/skin_layout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRegion>

#include <algorithm>
#include <set>
#include <string_view>

namespace zantor::skingen {
namespace {

constexpr int kEnglish = 1;
constexpr int kKorean = 0;
// The main-layout entries the advanced and lighting pages show.
constexpr int kSharedFrame = main_spots::kSharedFrame.count;

std::string name(const Entry& e) {
    return "entry " + std::to_string(e.index) + " (" + e.role + ")";
}

// The window fonts: SmallFont for captions and menus, LargeFont for the warning window.
QFont windowFont(int language, bool large) {
    // Korean text uses 9.3 points for captions and 9.4 for the warning window, English 9.4 and
    // 9.9.
    QFont font;
    if (language == kKorean)
        font.setFamilies({"微软雅黑", "Noto Sans CJK KR"});
    else
        font.setFamilies({"Arial"});
    font.setPointSizeF(language == kKorean ? (large ? 9.4 : 9.3) : (large ? 9.9 : 9.4));
    return font;
}

class TextMeasure {
public:
    // 3780 dots per metre is about 96 per inch, so the metrics do not depend on any screen: a
    // 9.4-point font comes to about 12.5 pixels.
    TextMeasure() : device_(8, 8, QImage::Format_RGB32) {
        device_.setDotsPerMeterX(3780);
        device_.setDotsPerMeterY(3780);
    }
    QSizeF size(std::string_view text, int language, bool large) const {
        const QFontMetricsF metrics(windowFont(language, large), &device_);
        const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        // Width is the advance of the whole string; height is the font's line height, not the ink
        // of this text.
        return {metrics.horizontalAdvance(s), metrics.height()};
    }

private:
    QImage device_;
};

struct Checker {
    std::vector<std::string> problems;
    TextMeasure measure;

    void fail(std::string message) { problems.push_back(std::move(message)); }

    void checkText(const std::string& where, std::string_view text) {
        if (text.find_first_of(",\r\n") != std::string_view::npos)
            fail(where + ": the text \"" + std::string(text) + "\" holds a comma or line break");
        // Empty text passes both rules; only a space at either end counts as a blank here.
        if (!text.empty() && (text.front() == ' ' || text.back() == ' '))
            fail(where + ": the text \"" + std::string(text) + "\" starts or ends with a blank");
    }

    void checkFits(const std::string& where, std::string_view text, double width, double height,
                   bool large) {
        // Each text is measured in both languages' fonts and fails if either is too large.
        for (int language : {kEnglish, kKorean}) {
            const QSizeF size = measure.size(text, language, large);
            // Width has no slack and height two pixels; the message rounds the needed size up, so
            // 120.3 wide is reported as 121.
            if (size.width() > width || size.height() > height + 2)
                fail(where + ": \"" + std::string(text) + "\" needs " +
                     std::to_string(int(size.width() + 0.99)) + " x " +
                     std::to_string(int(size.height() + 0.99)) + " pixels, has " +
                     std::to_string(int(width)) + " x " + std::to_string(int(height)));
        }
    }

    void checkCaptions(const std::vector<Entry>& entries, bool large) {
        for (const Entry& e : entries)
            for (const char* caption : {e.english, e.korean}) {
                checkText(name(e), caption);
                if (*caption == '\0')
                    continue;
                const bool besideIcon = e.icon != Icon::None;
                // An icon takes 28 pixels on each side, otherwise 4 pixels in all: the Save
                // button, 104 wide with an icon, leaves 48 for its caption.
                const double pad = besideIcon ? 2 * 28 : 4;
                checkFits(name(e), caption, e.box.w - pad, e.box.h, large);
            }
    }

    struct Table {
        const char* name;
        std::vector<Entry> entries;
        int count; // entries 0 ... count - 1 are read from the file
    };

    // Sizes, ranges, duplicates, overlaps and the window's shape, for everything one window
    // shows: its tables and the child controls.
    void checkPlacement(const std::string& window, const std::vector<Table>& tables,
                        const std::vector<ControlBox>& controls, const QRegion& shape) {
        struct Item {
            std::string name;
            Box box;
        };
        std::vector<Item> items;
        for (const Table& table : tables) {
            // Duplicates are sought within one table, so the same index in two tables is not
            // reported.
            std::set<int> seen;
            for (const Entry& e : table.entries) {
                const std::string where = window + ", " + table.name + " " + name(e);
                if (e.index < 0 || e.index >= table.count)
                    fail(where + " is out of range");
                if (!seen.insert(e.index).second)
                    fail(where + " appears twice");
                items.push_back({where, e.box});
            }
        }
        for (const ControlBox& c : controls)
            items.push_back({window + ", " + c.section + " " + std::to_string(c.key), c.box});
        // Each pair is compared once, across tables and controls alike, so one overlap gives one
        // message.
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Box& b = items[i].box;
            if (b.w <= 0 || b.h <= 0)
                fail(items[i].name + " has no size");
            // Any part of the box left after removing the window's shape lies outside the window.
            if (!QRegion(b.x, b.y, b.w, b.h).subtracted(shape).isEmpty())
                fail(items[i].name + " reaches outside the window");
            for (std::size_t j = i + 1; j < items.size(); ++j)
                if (b.intersects(items[j].box))
                    fail(items[i].name + " overlaps " + items[j].name);
        }
    }

    void checkFunctionNames(const Description& d) {
        std::set<int> codes;
        for (const FunctionName& f : d.functionNames) {
            const std::string where = "function " + std::to_string(f.code);
            // A code outside 1...kFunctionNameCount or already seen gives the same message; the
            // short-circuit keeps out-of-range codes out of codes.
            if (f.code < 1 || f.code > int(skin::kFunctionNameCount) ||
                !codes.insert(f.code).second)
                fail(where + " is out of range or appears twice");
            for (const char* text : {f.english, f.korean}) {
                checkText(where, text);
                if (*text == '\0')
                    fail(where + " has no name");
            }
            // Menu rows: centred, clear of the heading arrow.
            const bool firstLevel = f.code <= d.menu.rows;
            // Codes up to menu.rows go in the first-level menu, which loses 20 pixels each side;
            // the rest lose 8 pixels of the second-level width.
            const double menuWidth = firstLevel ? d.menu.width - 2 * 20 : d.subMenu.width - 8;
            checkFits(where + " in its menu", f.english, menuWidth, d.menu.rowHeight, false);
            checkFits(where + " in its menu", f.korean, menuWidth, d.menu.rowHeight, false);
            // Button slots: written 5 pixels from the left, clear of the arrow.
            for (const Entry& slot : d.pages[0].entries)
                if (slot.look == Look::Slot) {
                    // Only the first Slot found on pages[0] is measured: a 160-wide slot leaves
                    // 160 - 5 - 26 = 129 pixels.
                    checkFits(where + " in a slot", f.english, slot.box.w - 5 - 26, slot.box.h,
                              false);
                    checkFits(where + " in a slot", f.korean, slot.box.w - 5 - 26, slot.box.h,
                              false);
                    break;
                }
        }
        // codes holds only valid, distinct codes, so any gap or duplicate leaves its size short of
        // kFunctionNameCount.
        if (codes.size() != skin::kFunctionNameCount)
            fail("the function names do not cover codes 1...54");
    }

    void checkMenus(const Description& d) {
        if (d.menu.width > 300 || d.menu.rows * d.menu.rowHeight + 1 > 300)
            fail("the first-level menu is larger than its 300 x 300 window");
        if (d.subMenu.width > 300 || d.subMenu.rows * d.subMenu.rowHeight + 1 > 400)
            fail("the second-level menu is larger than its 300 x 400 window");
        if (d.menu.rowHeight != d.subMenu.rowHeight)
            fail("the two menus' rows differ in height: the second level would not line up");
    }
};

} // namespace

std::vector<std::string> checkDescription(const Description& d) {
    Checker c;
    // The main window's shape comes from its painted mask; every page's boxes are tested against
    // it.
    const QRegion window = skin::RegionFromMask(paintMask(d.window));
    for (const PageDescription& page : d.pages) {
        std::vector<Entry> frame;
        for (const Entry& e : d.frame)
            if (frameEntryOnPage(e, page.page))
                frame.push_back(e);
        switch (page.page) {
        case Page::Main: {
            // On the main page every frame entry is shown, so frame and page entries form one
            // table measured against main_spots::kCount.
            frame.insert(frame.end(), page.entries.begin(), page.entries.end());
            c.checkPlacement("main page", {{"main", frame, main_spots::kCount}}, {}, window);
            break;
        }
        case Page::Advanced:
            // Here only shared-frame entries remain in frame, and only this page checks the child
            // controls in d.controls.
            c.checkPlacement(
                "advanced page",
                {{"main", frame, kSharedFrame}, {"advanced", page.entries, advanced_spots::kCount}},
                d.controls, window);
            break;
        case Page::Color:
            c.checkPlacement(
                "lighting page",
                {{"main", frame, kSharedFrame}, {"color", page.entries, colour_spots::kCount}}, {},
                window);
            break;
        }
        c.checkCaptions(page.entries, false);
    }
    // Frame captions are checked once here rather than once per page.
    c.checkCaptions(d.frame, false);
    c.checkPlacement("warning window", {{"warning", d.warning, int(skin::kWarningButtonCount)}}, {},
                     skin::RegionFromMask(paintMask(d.warningWindow)));
    // The warning captions are measured with the large font, and their boxes against the warning
    // window's own shape.
    c.checkCaptions(d.warning, true);
    c.checkFunctionNames(d);
    c.checkMenus(d);
    return c.problems;
}

} // namespace zantor::skingen
