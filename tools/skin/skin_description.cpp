/*
 * Builds the one skin Description: the window, the shared frame entries, the entries of the main,
 * advanced and lighting pages with their boxes, looks, English and Korean captions and roles, the
 * child control boxes, the function names, the menu sizes and the warning window. skinDescription
 * builds it on first use and hands out the same object afterwards. frameEntryOnPage decides which
 * frame entries a page shows and entriesOnPage joins them with the page's own. mousePartBox maps
 * the mouse picture's design boxes into window coordinates for a placement, and mouseInBox finds
 * the placement that fits the mouse into a box.
 */
#include "skin_description.h"

#include "function_name_texts.h"

#include "config/advanced_hot_spots.h"
#include "config/colour_hot_spots.h"
#include "config/main_hot_spots.h"
#include "config/mouse_config.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zantor::skingen {
namespace {

namespace ms = main_spots;
namespace as = advanced_spots;
namespace cs = colour_spots;

// The shared frame: window bar, profiles column and bottom bar (main entries 0...19).
std::vector<Entry> frameEntries() {
    // clang-format off
    return {
        {ms::kSave, {546, 558, 104, 30}, Look::Button, "Save", "저장", "save the profile (release)",
         Icon::Save},
        {ms::kProfilesTitle, {24, 74, 150, 22}, Look::Heading, "PROFILES", "프로필",
         "title of the profile column"},
        {ms::kSendToTray, {390, 558, 150, 30}, Look::Button, "Hide to tray", "트레이로 숨기기",
         "send to tray (release)", Icon::Tray},
        {ms::kApply, {656, 558, 106, 30}, Look::PrimaryButton, "Apply", "적용",
         "apply to the mouse (release)", Icon::Apply},
        {ms::kConfigButtons.at(0), {24, 104, 150, 34}, Look::Choice, "Profile 1", "프로필 1",
         "profile 1 (release)"},
        {ms::kConfigButtons.at(1), {24, 144, 150, 34}, Look::Choice, "Profile 2", "프로필 2",
         "profile 2 (release)"},
        {ms::kConfigButtons.at(2), {24, 184, 150, 34}, Look::Choice, "Profile 3", "프로필 3",
         "profile 3 (release)"},
        {ms::kConfigButtons.at(3), {24, 224, 150, 34}, Look::Choice, "Profile 4", "프로필 4",
         "profile 4 (release)"},
        {ms::kConfigButtons.at(4), {24, 264, 150, 34}, Look::Choice, "Profile 5", "프로필 5",
         "profile 5 (release)"},
        {ms::kMainTab, {262, 12, 128, 34}, Look::Tab, "BUTTONS & DPI", "버튼 · DPI",
         "main page tab (press)"},
        {ms::kAdvancedTab, {394, 12, 128, 34}, Look::Tab, "ADVANCED", "고급 설정",
         "advanced page tab (press)"},
        {ms::kColourTab, {526, 12, 128, 34}, Look::Tab, "LIGHTING", "조명",
         "lighting page tab (press)"},
        {ms::kMinimise, {718, 12, 32, 28}, Look::WindowButton, "", "", "minimise (release)",
         Icon::Minimise},
        {ms::kCloseToTray, {754, 12, 32, 28}, Look::WindowButton, "", "",
         "close to the tray (release)", Icon::Close},
        {ms::kImportConfig, {24, 328, 150, 32}, Look::Button, "Import profile", "프로필 가져오기",
         "import a profile (release)", Icon::Import},
        {ms::kExportConfig, {24, 366, 150, 32}, Look::Button, "Export profile", "프로필 내보내기",
         "export the profile (release)", Icon::Export},
        {ms::kFactoryReset, {24, 404, 150, 32}, Look::Button, "Factory reset", "공장 초기화",
         "factory reset (release)", Icon::Reset},
        {ms::kLanguageButtons.at(0), {22, 558, 76, 30}, Look::Choice, "한국어", "한국어",
         "Korean interface (release)"},
        {ms::kLanguageButtons.at(1), {102, 558, 76, 30}, Look::Choice, "English", "English",
         "English interface (release)"},
        {ms::kWebSite, {196, 558, 128, 30}, Look::Button, "Website", "홈페이지",
         "open the web site (release, main page)", Icon::Globe},
    };
    // clang-format on
}

// Where the main page draws its mouse, and how large.
constexpr MousePlacement kMainMouse{434, 101, 0.95};

// DPI table: six levels of twelve step cells.
constexpr int kDpiRowTop = 374;
// Row i starts at 374 + 26 * i and is 23 high, leaving 3 pixels between rows: row 5 runs from 504
// to 527.
constexpr int kDpiRowPitch = 26;
constexpr int kDpiRowHeight = 23;
// Cell j of a row starts at 352 + 35 * j and ends where the next begins, so cell 11 runs from 737
// to 772, inside the 800-wide window.
constexpr int kCellLeft = 352;
constexpr int kCellWidth = 35;

// Main page entries: the fixed list, then per DPI row a swatch, an on/off mark, a level selector
// and the step cells, then one hot spot per mouse part.
std::vector<Entry> mainEntries() {
    // clang-format off
    std::vector<Entry> e = {
        {ms::kButtonSlots.at(0), {208, 122, 160, 30}, Look::Slot, "", "",
         "left button function (press)"},
        {ms::kButtonSlots.at(1), {614, 122, 160, 30}, Look::Slot, "", "",
         "right button function (press)"},
        {ms::kButtonSlots.at(2), {614, 184, 160, 30}, Look::Slot, "", "",
         "wheel button function (press)"},
        {ms::kButtonSlots.at(3), {208, 184, 160, 30}, Look::Slot, "", "",
         "forward button function (press)"},
        {ms::kButtonSlots.at(4), {208, 246, 160, 30}, Look::Slot, "", "",
         "back button function (press)"},
        {ms::kButtonSlots.at(5), {614, 246, 160, 30}, Look::Slot, "", "",
         "DPI button function (press)"},
        {ms::kButtonLabels.at(0), {208, 104, 160, 18}, Look::Label, "Left button", "왼쪽 버튼",
         "label"},
        {ms::kButtonLabels.at(1), {614, 104, 160, 18}, Look::Label, "Right button", "오른쪽 버튼",
         "label"},
        {ms::kButtonLabels.at(2), {614, 166, 160, 18}, Look::Label, "Wheel button", "휠 버튼",
         "label"},
        {ms::kButtonLabels.at(3), {208, 166, 160, 18}, Look::Label, "Forward button", "앞으로 버튼",
         "label"},
        {ms::kButtonLabels.at(4), {208, 228, 160, 18}, Look::Label, "Back button", "뒤로 버튼",
         "label"},
        {ms::kButtonLabels.at(5), {614, 228, 160, 18}, Look::Label, "DPI button", "DPI 버튼",
         "label"},
        {ms::kWheelChoices.at(0), {456, 278, 72, 26}, Look::Choice, "Standard", "표준",
         "wheel setting 0 (press)"},
        {ms::kWheelChoices.at(1), {532, 278, 72, 26}, Look::Choice, "Alternate", "대체",
         "wheel setting 1 (press)"},
        {ms::kButtonsTitle, {206, 74, 570, 22}, Look::Heading, "BUTTON ASSIGNMENT", "버튼 설정",
         "title"},
        {ms::kWheelLabel, {380, 278, 72, 26}, Look::Label, "Wheel", "휠 모드", "label"},
        {ms::kDpiTitle, {206, 326, 570, 22}, Look::Heading, "DPI LEVELS", "DPI 단계", "title"},
        {ms::kLevelColumnTitle, {208, 354, 56, 16}, Look::Label, "Level", "단계", "column title"},
        {ms::kColourColumnTitle, {268, 354, 40, 16}, Look::Label, "Color", "색상", "column title"},
        {ms::kOnColumnTitle, {312, 354, 32, 16}, Look::Label, "On", "사용", "column title"},
    };
    // clang-format on
    for (int i = 0; i < kDpiLevelCount; ++i) {
        const int y = kDpiRowTop + kDpiRowPitch * i;
        // The swatch is inset 4 pixels at the top and bottom of the 23-pixel row, leaving it 15
        // high.
        e.push_back({ms::kDpiSwatches.at(i),
                     {274, y + 4, 28, kDpiRowHeight - 8},
                     Look::Swatch,
                     "",
                     "",
                     "DPI level colour (press)"});
        // The 17-pixel mark leaves 3 pixels above and below it in the row.
        e.push_back({ms::kDpiEnableMarks.at(i),
                     {319, y + 3, 17, 17},
                     Look::Check,
                     "",
                     "",
                     "DPI level on/off (press)"});
        // Selectors carry i + 1 in the last field, one more than the row; step cells carry their
        // column j instead.
        e.push_back({ms::kDpiLevelSelectors.at(i),
                     {208, y, 56, kDpiRowHeight},
                     Look::LevelChoice,
                     "",
                     "",
                     "active DPI level (press)",
                     Icon::None,
                     i + 1});
        // Cell indices run row by row as kDpiStepCount * i + j, so all of row 0 precedes row 1.
        for (int j = 0; j < kDpiStepCount; ++j)
            e.push_back({ms::kStepCells.at(kDpiStepCount * i + j),
                         {kCellLeft + kCellWidth * j, y, kCellWidth, kDpiRowHeight},
                         Look::Cell,
                         "",
                         "",
                         "DPI step cell (press)",
                         Icon::None,
                         j});
    }
    // parts[k] must be the part whose hot spot is kMouseParts.at(k), and kMouseParts.count must
    // not exceed these six; each part also picks its design box in mousePartBox.
    constexpr MousePart parts[] = {MousePart::Left,    MousePart::Right, MousePart::Wheel,
                                   MousePart::Forward, MousePart::Back,  MousePart::Dpi};
    for (int k = 0; k < ms::kMouseParts.count; ++k)
        e.push_back({ms::kMouseParts.at(k), mousePartBox(parts[k], kMainMouse), Look::MousePart, "",
                     "", "mouse picture part lit on hover", Icon::None,
                     static_cast<int>(parts[k])});
    return e;
}

// Lighting page entries: the fixed list, then the speed choices, then a chip and a name label per
// cycle colour.
std::vector<Entry> colorEntries() {
    static constexpr const char* names[7][2] = {
        {"Yellow", "노랑"}, {"Blue", "파랑"}, {"Pink", "분홍"}, {"Green", "초록"},
        {"Red", "빨강"},    {"Cyan", "하늘"}, {"White", "흰색"}};
    // clang-format off
    std::vector<Entry> e = {
        {cs::kLedTypes.at(0), {208, 134, 80, 38}, Look::Choice, "Breathing", "숨쉬기",
         "lighting mode 0 (press)"},
        {cs::kLedTypes.at(1), {292, 134, 80, 38}, Look::Choice, "Color cycle", "색상 순환",
         "lighting mode 1 (press)"},
        {cs::kLedTypes.at(2), {376, 134, 80, 38}, Look::Choice, "Steady", "고정",
         "lighting mode 2 (press)"},
        {cs::kLedTypes.at(3), {460, 134, 80, 38}, Look::Choice, "Off", "끄기",
         "lighting mode 3 (press)"},
        {cs::kEffectTitle, {206, 74, 336, 22}, Look::Heading, "LIGHTING EFFECT", "조명 효과", "title"},
        {cs::kDpiReadout, {312, 454, 128, 34}, Look::Readout, "", "",
         "DPI read-out (the window writes it)"},
        {cs::kDpiReadoutLabel, {208, 428, 332, 18}, Look::Label, "Current DPI", "현재 DPI", "label"},
        {cs::kCycleColoursLabel, {208, 290, 332, 18}, Look::Label, "Cycle colors", "순환 색상",
         "label"},
        {cs::kEffectLabel, {208, 110, 332, 18}, Look::Label, "Effect", "효과", "label"},
        {cs::kSpeedLabel, {208, 192, 332, 18}, Look::Label, "Speed", "속도", "label"},
        {cs::kSlowLabel, {208, 214, 44, 32}, Look::Label, "Slow", "느림", "label"},
        {cs::kFastLabel, {496, 214, 46, 32}, Look::Label, "Fast", "빠름", "label"},
        {cs::kPreview, {574, 76, 200, 456}, Look::Preview, "", "", "lighting preview"},
    };
    // clang-format on
    for (int k = 0; k < cs::kLedSpeeds.count; ++k) {
        // Speeds run from the slowest to the fastest, left to right.
        static constexpr const char* digits[] = {"1", "2", "3", "4", "5", "6"};
        // Hot spots are handed out from the last speed index downward while boxes go left to right
        // and captions count up: k = 0 puts kLedSpeeds.last() at x 256 captioned 1.
        e.push_back({cs::kLedSpeeds.last() - k,
                     {256 + 40 * k, 214, 36, 32},
                     Look::Choice,
                     digits[k],
                     digits[k],
                     "lighting speed (press)"});
    }
    // names has seven rows, so kCycleColours.count must not exceed seven.
    for (int k = 0; k < cs::kCycleColours.count; ++k) {
        // Chips step 47 pixels and are 40 wide; each 47-wide label starts 4 pixels left of its
        // chip, so labels meet edge to edge and sit nearly centred: chip 6 spans 494 to 534, its
        // label 490 to 537.
        e.push_back({cs::kCycleColours.at(k),
                     {212 + 47 * k, 312, 40, 46},
                     Look::ColourChip,
                     "",
                     "",
                     "cycle colour on/off (press)",
                     Icon::None,
                     k});
        e.push_back({cs::kColourNames.at(k),
                     {208 + 47 * k, 362, 47, 18},
                     Look::Label,
                     names[k][0],
                     names[k][1],
                     "label"});
    }
    return e;
}

// Advanced page entries: the fixed list, then the pointer and wheel speed choices built together,
// then the polling rates.
std::vector<Entry> advancedEntries() {
    // clang-format off
    std::vector<Entry> e = {
        {as::kImportMacros, {208, 494, 106, 32}, Look::Button, "Import", "가져오기",
         "import a macro library (press)", Icon::Import},
        {as::kExportMacros, {318, 494, 106, 32}, Look::Button, "Export", "내보내기",
         "export the macro library (press)", Icon::Export},
        {as::kAddMacro, {208, 428, 74, 30}, Look::Button, "Add", "추가", "add a macro (press)"},
        {as::kDeleteMacro, {286, 428, 74, 30}, Look::Button, "Delete", "삭제",
         "delete the macro (press)"},
        {as::kRecord, {366, 376, 176, 34}, Look::Button, "Record", "녹화",
         "record or stop (press; the window sets the caption)", Icon::Record},
        {as::kSaveMacros, {428, 494, 114, 32}, Look::Button, "Save macros", "매크로 저장",
         "save the macros (press)"},
        {as::kRepeatCountMode, {366, 418, 118, 28}, Look::Choice, "Repeat count", "반복 횟수",
         "repeat-count mode (press)"},
        {as::kRepeatWhileHeldMode, {366, 454, 176, 28}, Look::Choice, "Repeat while held",
         "누르는 동안 반복", "repeat-while-held mode (press)"},
        {as::kMouseSettingsTitle, {572, 74, 204, 22}, Look::Heading, "MOUSE SETTINGS", "마우스 설정",
         "title"},
        {as::kFireSlider, {576, 356, 196, 14}, Look::Slider, "", "",
         "fire interval slider (press)"},
        {as::kFireUp, {744, 380, 30, 26}, Look::Button, "", "", "fire interval + 1 (press)",
         Icon::Plus},
        {as::kFireDown, {574, 380, 30, 26}, Look::Button, "", "", "fire interval - 1 (press)",
         Icon::Minus},
        {as::kFireReadout, {608, 380, 132, 26}, Look::Readout, "", "",
         "fire interval read-out (the window writes it)"},
        {as::kPointerSpeedLabel, {572, 120, 204, 16}, Look::Label, "Pointer speed", "포인터 속도",
         "label"},
        {as::kWheelSpeedLabel, {572, 228, 204, 16}, Look::Label, "Scroll lines", "스크롤 줄 수",
         "label"},
        {as::kFireLabel, {572, 332, 204, 16}, Look::Label, "Rapid fire interval", "연사 간격", "label"},
        {as::kPollingRateLabel, {572, 444, 204, 16}, Look::Label, "Polling rate (Hz)",
         "폴링 레이트 (Hz)", "label"},
        {as::kMacroListLabel, {208, 104, 152, 16}, Look::Label, "Macros", "매크로 목록", "label"},
        {as::kEventListLabel, {366, 104, 176, 16}, Look::Label, "Events", "동작 목록", "label"},
        {as::kNewNameLabel, {208, 370, 152, 16}, Look::Label, "New macro name", "새 매크로 이름",
         "label"},
        {as::kEditorTitle, {206, 74, 304, 22}, Look::EditorHeader, "MACRO EDITOR", "매크로 편집",
         "title, always drawn from down"},
    };
    // clang-format on
    static constexpr const char* numbers[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    // One loop fills both rows, so kWheelSpeeds needs at least kPointerSpeeds.count entries and
    // that count must not exceed the ten captions; boxes 19 wide at a 20-pixel pitch leave one
    // pixel between choices.
    for (int k = 0; k < as::kPointerSpeeds.count; ++k) {
        e.push_back({as::kPointerSpeeds.at(k),
                     {574 + 20 * k, 142, 19, 30},
                     Look::Choice,
                     numbers[k],
                     numbers[k],
                     "pointer speed (press)"});
        e.push_back({as::kWheelSpeeds.at(k),
                     {574 + 20 * k, 250, 19, 30},
                     Look::Choice,
                     numbers[k],
                     numbers[k],
                     "scroll lines (press)"});
    }
    // rates has four captions, so kPollingRates.count must not exceed four; choices step 50 pixels
    // and are 46 wide.
    static constexpr const char* rates[] = {"125", "250", "500", "1000"};
    for (int k = 0; k < as::kPollingRates.count; ++k)
        e.push_back({as::kPollingRates.at(k),
                     {574 + 50 * k, 466, 46, 30},
                     Look::Choice,
                     rates[k],
                     rates[k],
                     "polling rate (press)"});
    return e;
}

// The pages go in Main, Advanced, Color order at indexes 0, 1 and 2; entriesOnPage finds a page by
// using its Page value as an index, and the function-name checks look for slots in pages[0].
Description build() {
    Description d;
    d.window = {{0, 0, 800, 600}, 24, 12, 20, 12};
    d.mainMouse = kMainMouse;
    d.frame = frameEntries();
    // After the entries each page gives three panel boxes; the advanced and lighting pages also
    // give three boxes one pixel high.
    d.pages[0] = {Page::Main,
                  mainEntries(),
                  {{{14, 64, 172, 478}}, {{196, 64, 590, 248}}, {{196, 318, 590, 224}}}};
    d.pages[1] = {Page::Advanced,
                  advancedEntries(),
                  {{{14, 64, 172, 478}}, {{196, 64, 356, 478}}, {{562, 64, 224, 478}}},
                  {{574, 208, 200, 1}, {574, 316, 200, 1}, {574, 424, 200, 1}}};
    d.pages[2] = {Page::Color,
                  colorEntries(),
                  {{{14, 64, 172, 478}}, {{196, 64, 356, 478}}, {{562, 64, 224, 478}}},
                  {{208, 182, 332, 1}, {208, 268, 332, 1}, {208, 404, 332, 1}}};
    // Each control names a section and key, which the checks report as, for example, EDIT 3; they
    // are tested only on the advanced page.
    d.controls = {
        {"EDIT", 2, {518, 77, 20, 16}, "keyboard badge; left out of the repaints"},
        {"EDIT", 3, {490, 420, 50, 24}, "repeat count field"},
        {"EDIT", 4, {210, 392, 148, 24}, "new macro name field"},
        {"MACRODISPLAY", 1, {210, 124, 148, 236}, "macro list"},
        {"MACRODISPLAY", 2, {368, 124, 172, 236}, "macro event list"},
    };
    // The function names are copied in the order kFunctionNames holds them.
    d.functionNames.assign(kFunctionNames.begin(), kFunctionNames.end());
    d.menu = {160, 24, 10, {7, 8, 9, 10}};
    d.subMenu = {170, 24, 12, {}};
    // The warning window is a separate 460 x 150 window with its own mask.
    d.warningWindow = {{0, 0, 460, 150}, 14, 0, 14, 0};
    // Indexes 0 to 2 are checked against kWarningButtonCount, and their captions are measured with
    // the large font.
    d.warning = {
        {0, {120, 100, 100, 32}, Look::Button, "OK", "확인", "OK button"},
        {1, {240, 100, 100, 32}, Look::Button, "Cancel", "취소", "Cancel button"},
        {2,
         {70, 22, 374, 58},
         Look::Label,
         "This is the only Left Click button. Change it anyway?",
         "왼쪽 클릭이 설정된 유일한 버튼입니다. 변경할까요?",
         "message"},
    };
    return d;
}

} // namespace

const Description& skinDescription() {
    // A function-local static is built on the first call, once even if threads race, and the
    // reference stays valid until the program ends.
    static const Description d = build();
    return d;
}

bool frameEntryOnPage(const Entry& entry, Page page) {
    // Every frame entry shows on the main page; elsewhere only those in main_spots::kSharedFrame
    // do.
    return main_spots::kSharedFrame.contains(entry.index) || page == Page::Main;
}

std::vector<Entry> entriesOnPage(const Description& d, Page page) {
    // Frame entries come first, then the page's own, and the page is found by casting page to an
    // index into pages.
    std::vector<Entry> entries;
    for (const Entry& e : d.frame)
        if (frameEntryOnPage(e, page))
            entries.push_back(e);
    const auto& own = d.pages[static_cast<int>(page)].entries;
    entries.insert(entries.end(), own.begin(), own.end());
    return entries;
}

// Each design box is scaled and rounded, then offset by the placement; width and height come from
// the mapped far edges, so parts that touch in the design still touch after rounding.
Box mousePartBox(MousePart part, const MousePlacement& at) {
    // Design boxes of the parts on a kMouseWidth x kMouseHeight mouse, front at the top. They do
    // not overlap, so lighting one part never lights a piece of another.
    static constexpr Box design[] = {
        {4, 2, 50, 80},   // left button
        {66, 2, 50, 80},  // right button
        {54, 12, 12, 40}, // wheel
        {0, 94, 11, 26},  // forward side button
        {0, 120, 11, 26}, // back side button
        {54, 56, 12, 20}, // DPI button
    };
    // The cast needs MousePart values to follow the order of design, left button first.
    const Box& b = design[static_cast<int>(part)];
    const auto map = [&at](int origin, int v) {
        return origin + static_cast<int>(std::lround(v * at.scale));
    };
    // With kMainMouse, the left button's corner (4, 2) maps to 434 + lround(3.8) = 438 and 101 +
    // lround(1.9) = 103.
    const int x = map(at.x, b.x), y = map(at.y, b.y);
    return {x, y, map(at.x, b.right()) - x, map(at.y, b.bottom()) - y};
}

MousePlacement mouseInBox(const Box& box, int margin) {
    // The smaller of the two ratios keeps the whole mouse, and the margin on every side, inside
    // the box.
    const double scale = std::min(double(box.w - 2 * margin) / kMouseWidth,
                                  double(box.h - 2 * margin) / kMouseHeight);
    // w and h are the mouse's drawn size at that scale, rounded to whole pixels.
    const int w = static_cast<int>(std::lround(kMouseWidth * scale));
    const int h = static_cast<int>(std::lround(kMouseHeight * scale));
    // The mouse is centred in the box; integer division leaves an odd spare pixel on the right or
    // at the bottom.
    return {box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, scale};
}

} // namespace zantor::skingen
