// Fonts, the lighting preview, the command line and --render.
#include "app/app_fonts.h"
#include "app/app_options.h"
#include "app/colour_words.h"
#include "app/lighting_preview.h"
#include "app/menu_font.h"
#include "app_fixture.h"

#include "config/mouse_config.h"
#include "skin/kov_menu.h"

#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>

#include <QImage>
#include <QProcess>
#include <QTest>

#include <deque>
#include <sys/stat.h>
#include <unistd.h>

namespace zantor::app {
namespace {

// Each scale maps to one of the bases the table lists. Scales between or beyond the listed ones
// take a listed scale's base: 0.75, 1.1 and 1.125 take 1.0's 87, 110/96 (about 1.146) takes 1.25's
// 63, 2.9 takes 2.5's 30, and 4.0 takes 3.0's 20.
TEST(AppFonts, BaseSizesFollowTheDisplayScaleAndOddScalesTakeTheNearest) {
    struct Case {
        float scale;
        int base;
    } const cases[] = {
        {1.0f, 87},   {1.25f, 63}, {1.5f, 53},       {1.75f, 43}, {2.0f, 43},
        {2.5f, 30},   {3.0f, 20},  {110.f / 96, 63}, {1.1f, 87},  {0.75f, 87},
        {1.125f, 87}, {2.9f, 30},  {4.0f, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(fontBaseForScale(c.scale), c.base);
    }
    // At 96 dpi a point is 96/72 pixels, so the sizes round as 9.4 × 4/3 ≈ 12.5 → 13, 9.9 × 4/3 =
    // 13.2 → 13 and 9.3 × 4/3 = 12.4 → 12.
    const AppFonts at96 = makeAppFonts(96);
    EXPECT_EQ(at96.small.english.pixelSize(), 13) << "9.4 points";
    EXPECT_EQ(at96.large.english.pixelSize(), 13) << "9.9 points";
    EXPECT_EQ(at96.small.korean.pixelSize(), 12) << "9.3 points";
    // Index 0 selects the Korean set, the same language number spokenColour takes for Korean, and
    // its first family is checked; index 2 is expected to lead with Arial.
    EXPECT_EQ(at96.small.of(0).families().front(), QString::fromUtf8("微软雅黑"));
    EXPECT_EQ(at96.small.of(2).families().front(), "Arial");
    EXPECT_GE(makeAppFonts(110).small.english.pixelSize(), 10) << "readable at 110 dpi";
}

// The menus grow where their font needs it: no text is cut, at 96 and 144 dpi, the third
// level too.
// What a DPI swatch says it shows: a plain colour word and the colour's #RRGGBB.
TEST(SpokenColour, NamesTheNearestPlainColourAndItsHexadecimal) {
    // Each case gives the 0xRRGGBB input and the exact words expected for English (language 1) and
    // for Korean (language 0).
    struct Case {
        std::uint32_t rgb;
        const char* english;
        const char* korean;
    };
    // clang-format off
    const Case cases[] = {
        {0xFF0000, "red #FF0000", "빨강 #FF0000"},     {0xFF8800, "orange #FF8800", "주황 #FF8800"},
        {0xFFFF00, "yellow #FFFF00", "노랑 #FFFF00"},  {0x00FF00, "green #00FF00", "초록 #00FF00"},
        {0x00FFFF, "cyan #00FFFF", "청록 #00FFFF"},    {0x0000FF, "blue #0000FF", "파랑 #0000FF"},
        {0x8800FF, "purple #8800FF", "보라 #8800FF"},  {0xFF00FF, "pink #FF00FF", "분홍 #FF00FF"},
        {0xFF0022, "red #FF0022", "빨강 #FF0022"},     {0x000000, "black #000000", "검정 #000000"},
        {0x808080, "grey #808080", "회색 #808080"},    {0xFFFFFF, "white #FFFFFF", "흰색 #FFFFFF"},
        {0x112211, "black #112211", "검정 #112211"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        // Near colours share a word: 0xFF0022 still reads as red and the dark 0x112211 as black,
        // while in every case the hex part repeats the input with six upper-case digits.
        EXPECT_EQ(spokenColour(ScreenColour::fromRgb(c.rgb), 1), c.english);
        EXPECT_EQ(spokenColour(ScreenColour::fromRgb(c.rgb), 0), c.korean);
    }
}

TEST(MenuFont, EveryMenuRowFitsItsText) {
    // Both dpi values and both languages are checked, since the font's pixel size and the texts'
    // widths change with each.
    for (const int dpi : {96, 144}) {
        const AppFonts fonts = makeAppFonts(dpi);
        for (const int language : {0, 1}) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, language " << language);
            skin::CKovMenu context, tray;
            skin::LoadPopupMenus(context, tray, language);
            // The list is walked by index while it grows, so each submenu found is appended and
            // searched in its turn, which reaches the third level; a range-for would be
            // invalidated by push_back.
            std::vector<QMenu*> menus{tray.popup(), context.popup()};
            for (std::size_t i = 0; i < menus.size(); ++i)
                for (QAction* action : menus[i]->actions())
                    if (action->menu())
                        menus.push_back(action->menu());
            // Only the two top-level popups are given the font, yet the check below expects every
            // submenu in the list to show at least 12 pixels as well.
            setMenuFont(*tray.popup(), fonts.small.of(language));
            setMenuFont(*context.popup(), fonts.small.of(language));
            // Exactly ten menus are expected; a skin that gains or loses a submenu changes this
            // count.
            ASSERT_EQ(menus.size(), 1u + 1u + 2u + 6u) << "tray, context, its two and six";
            for (QMenu* menu : menus) {
                EXPECT_GE(QFontInfo(menu->font()).pixelSize(), 12);
                // adjustSize lays the menu out so that actionGeometry reports the rows' real
                // sizes.
                menu->adjustSize();
                const QFontMetrics metrics(menu->font());
                for (QAction* action : menu->actions()) {
                    if (action->isSeparator())
                        continue;
                    // A row needs 10 pixels besides its trimmed text, plus 9 for a submenu's
                    // arrow: text 80 pixels wide with an arrow needs 99.
                    const int needed = 10 + metrics.horizontalAdvance(action->text().trimmed()) +
                                       (action->menu() ? 9 : 0); // the arrow
                    const QRect row = menu->actionGeometry(action);
                    EXPECT_GE(row.width(), needed) << action->text().toStdString();
                    EXPECT_GE(row.height(), metrics.height()) << action->text().toStdString();
                }
            }
        }
    }
}

TEST(LightingPreview, ACycleAlternatesUnlitAndTheNextColourThatIsOn) {
    MouseConfig config;
    config.ledType = 1;
    // Bits 1 and 6 are set, so the cycle's colours are 1 and 6.
    config.setCycleColoursFromMask(0b1000010); // blue and white
    PreviewLook look{.colour = 0, .off = false};
    std::vector<PreviewLook> seen;
    // Each look feeds the next call: from colour 0 lit it goes dark, then lights the next colour
    // that is on (1), darkens it, skips 2 to 5 to light 6, and darkens again.
    for (int i = 0; i < 5; ++i)
        seen.push_back(look = nextPreviewLook(look, config));
    EXPECT_EQ(seen,
              (std::vector<PreviewLook>{{0, true}, {1, false}, {1, true}, {6, false}, {6, true}}));

    config.setCycleColoursFromMask(0); // none on: keeps its colour, never loops for ever
    EXPECT_EQ(nextPreviewLook({3, true}, config), (PreviewLook{3, false}));
    // clang-format off
    struct Case { const char* name; int ledType, mask; PreviewLook from, to; };
    // Type 2 lights the first colour on (mask 0b0010100 has bits 2 and 4, so 2) and keeps it lit,
    // type 0 alternates lit and dark on the same colour, and type 3 stays dark whatever the mask.
    const Case cases[] = {
        {"steady: the first colour on",     2, 0b0010100, {0, true},  {2, false}},
        {"steady stays lit",                2, 0b0010100, {2, false}, {2, false}},
        {"breathing lights up",             0, 0b0010100, {0, true},  {2, false}},
        {"breathing goes dark",             0, 0b0010100, {2, false}, {2, true}},
        {"steady without a colour on",      2, 0,         {3, true},  {3, true}},
        {"off stays unlit",                 3, 0b1111111, {3, true},  {3, true}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config.ledType = std::uint8_t(c.ledType);
        config.setCycleColoursFromMask(std::uint8_t(c.mask));
        EXPECT_EQ(nextPreviewLook(c.from, config), c.to);
    }
    // Type 2's interval ignores ledCycleTime, while types 0 and 1 take it from the speed.
    config.ledType = 2;
    config.ledCycleTime = 5;
    EXPECT_EQ(previewInterval(config).count(), 1200) << "steady has no speed";
    config.ledType = 0;
    EXPECT_EQ(previewInterval(config).count(), 200) << "breathing has";
    config.ledType = 1;

    // Speed 0 is the slowest at 1200 ms and 5 gives 200 ms; 250, far beyond 5, gives the same 200.
    for (const auto& [speed, ms] :
         std::vector<std::pair<int, int>>{{0, 1200}, {5, 200}, {250, 200}}) {
        config.ledCycleTime = std::uint8_t(speed);
        EXPECT_EQ(previewInterval(config).count(), ms) << speed;
    }
}

// The callback is the step and returns the delay before the next one; the preview runs only while
// the page is shown.
TEST(LightingPreview, ItStepsWhileThePageIsShownAndEndsAfterwards) {
    int ticks = 0;
    LightingPreview preview([&] {
        ++ticks;
        return std::chrono::milliseconds(5);
    });
    preview.setPageShown(true, std::chrono::milliseconds(5));
    EXPECT_TRUE(preview.running());
    // Three ticks at 5 ms show that the step repeats rather than firing once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));
    preview.setPageShown(true, std::chrono::milliseconds(5)); // shown again: still one
    preview.setPageShown(false, {});
    const int ticksWhenLeft = ticks;
    // Leaving the page may end the run later rather than at once, so the test waits for it; the
    // ticks are compared after the wait to show that no step ran in between.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview.running(); }, 5000));
    EXPECT_EQ(ticks, ticksWhenLeft) << "no step after the page was left";
    preview.setPageShown(true, std::chrono::milliseconds(5));
    EXPECT_TRUE(preview.running()) << "a later visit starts it again";
    // stop() ends the run at once, unlike leaving the page.
    preview.stop();
    EXPECT_FALSE(preview.running());
}

TEST(AppOptions, TheCommandLine) {
    // The result converts to false on failure, and then error().message holds the reason.
    const auto parse = [](std::vector<std::string_view> args) {
        return parseAppOptions(args);
    };
    const auto ok =
        parse({"--home", "/h", "--simulate", "--render", "colour", "--output=x.png", "-trace"});
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->home, "/h");
    EXPECT_TRUE(ok->simulate);
    EXPECT_TRUE(ok->trace) << "a single dash names a long option too, as X programs take them";
    EXPECT_EQ(ok->render, Page::Colour);
    EXPECT_EQ(ok->output, "x.png");
    EXPECT_TRUE(parse({"-h"})->help);
    EXPECT_TRUE(parse({"--version"})->version);

    // Each bad command line must fail with a message containing the given words: an abbreviation
    // such as -simulat is not accepted, an empty value after '=' is refused, and a leftover word
    // is reported.
    struct Bad {
        std::vector<std::string_view> args;
        const char* message;
    };
    // clang-format off
    const Bad bad[] = {
        {{"--render", "main"}, "--render needs --output"},
        {{"--render", "menu", "--output", "x"}, "'menu' is not a page"},
        {{"--home"}, "Missing value after '--home'"},
        {{"--home="}, "--home needs a folder"},
        {{"--output", "x.png"}, "--output goes with --render"},
        {{"--frobnicate"}, "Unknown option 'frobnicate'"},
        {{"-simulat"}, "Unknown option 'simulat'"},
        {{"--simulate", "extra"}, "unknown argument 'extra'"},
    };
    // clang-format on
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.args.front());
        const auto parsed = parse(b.args);
        ASSERT_FALSE(parsed);
        EXPECT_NE(parsed.error().message.find(b.message), std::string::npos)
            << parsed.error().message;
    }

    // ownArguments drops what Qt takes for itself (-platform with its value, -reverse and
    // -style=fusion) and keeps the program's own words in their order, -h included.
    const char* const argv[] = {"zantor", "-platform",     "offscreen", "--simulate", "-reverse",
                                "-h",     "-style=fusion", "--home",    "/h"};
    EXPECT_EQ(ownArguments(9, argv),
              (std::vector<std::string_view>{"--simulate", "-h", "--home", "/h"}));
    // A single-dash word Qt does not know is not handed to it unseen.
    const char* const typo[] = {"zantor", "-simulate", "-hiden"};
    // Both misspelt words stay, so parseAppOptions sees them and can report them.
    EXPECT_EQ(ownArguments(3, typo), (std::vector<std::string_view>{"-simulate", "-hiden"}));
}

TEST(Render, PaintsAPageIntoAPngShapedByTheMask) {
    test::TestHome home;
    const QString output = QString::fromStdString(home.path() + "/main.png");
    QProcess zantor;
    // The page is painted into the output file, and the process ends on its own, which
    // waitForFinished relies on.
    zantor.start(ZANTOR_APP_BINARY, {"--home", QString::fromStdString(home.path()), "--simulate",
                                     "--render", "main", "--output", output});
    ASSERT_TRUE(zantor.waitForFinished(20000));
    EXPECT_EQ(zantor.exitCode(), 0) << zantor.readAllStandardError().toStdString();
    const QImage image(output);
    ASSERT_FALSE(image.isNull());
    // The PNG holds the whole 800x600 window: a transparent corner outside the shape shows that
    // the mask was applied, and the centre is fully opaque.
    EXPECT_EQ(image.size(), QSize(800, 600));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "outside the window's shape";
    EXPECT_EQ(qAlpha(image.pixel(400, 300)), 255);

    // The advanced page with its editor: the event list (368,124 172x236 in the shipped skin)
    // shows the selected macro's lines, which the page's image alone does not.
    zantor.start(ZANTOR_APP_BINARY, {"--home", QString::fromStdString(home.path()), "--simulate",
                                     "--render", "advanced", "--output", output});
    ASSERT_TRUE(zantor.waitForFinished(20000));
    EXPECT_EQ(zantor.exitCode(), 0) << zantor.readAllStandardError().toStdString();
    const QImage advanced(output);
    int bright = 0;
    // Counts the pixels brighter than grey 200 in the event list's rectangle; more than 100 means
    // text was drawn there.
    for (int y = 124; y < 124 + 236; ++y)
        for (int x = 368; x < 368 + 172; ++x)
            bright += qGray(advanced.pixel(x, y)) > 200;
    EXPECT_GT(bright, 100) << "the event list's text";

    // A home without a configuration file makes the program exit with status 1 and say so on
    // standard error.
    zantor.start(ZANTOR_APP_BINARY,
                 {"--home", "/nonexistent", "--render", "main", "--output", output});
    ASSERT_TRUE(zantor.waitForFinished(20000));
    EXPECT_EQ(zantor.exitCode(), 1);
    EXPECT_TRUE(zantor.readAllStandardError().contains("no configuration file"));

    // There but unreadable: told by its reason. Root reads any file, so root runs the program
    // without the capabilities that let it.
    const std::string configFile = home.paths().configFile();
    // Mode 0 leaves the file in place but unreadable to a user without special capabilities.
    ASSERT_EQ(::chmod(configFile.c_str(), 0), 0);
    QStringList arguments{
        "--home", QString::fromStdString(home.path()), "--render", "main", "--output", output};
    // As root, setpriv runs the program with no inheritable capabilities and without dac_override
    // or dac_read_search in its bounding set, so the read fails as it would for an ordinary user.
    if (::geteuid() == 0)
        arguments = QStringList{"--inh-caps=-all", "--bounding-set=-dac_override,-dac_read_search",
                                "--", ZANTOR_APP_BINARY} +
                    arguments;
    zantor.start(::geteuid() == 0 ? "setpriv" : ZANTOR_APP_BINARY, arguments);
    ASSERT_TRUE(zantor.waitForFinished(20000));
    EXPECT_EQ(zantor.exitCode(), 1);
    const QByteArray said = zantor.readAllStandardError();
    // The error must carry the system's reason and must not be mistaken for a missing file.
    EXPECT_TRUE(said.contains("Permission denied")) << said.toStdString();
    EXPECT_FALSE(said.contains("no configuration file")) << said.toStdString();
}

} // namespace
} // namespace zantor::app
