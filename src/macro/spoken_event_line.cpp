/*
 * Turns a line of the event list into words for a screen reader. Lines starting with the down or
 * up mark name a key and add the direction word. Indented digits ending in "ms" become a pause,
 * and anything else is read as a key name. A key name is looked up in the table, then tried as
 * "NUMPAD" plus a rest, and otherwise said as written. Language 0 picks the Korean words, and
 * every other value picks the English ones.
 */
#include "macro/spoken_event_line.h"

#include <algorithm>
#include <cctype>

namespace zantor::macro {
namespace {

struct SpokenKey {
    std::string_view shown, english, korean; // an empty Korean name says the English one
};

// The key names the event list shows in short upper case, in words.
constexpr SpokenKey kSpokenKeys[] = {
    {"LSHIFT", "Left Shift", "왼쪽 Shift"},
    {"RSHIFT", "Right Shift", "오른쪽 Shift"},
    {"LCONTROL", "Left Control", "왼쪽 Ctrl"},
    {"RCONTROL", "Right Control", "오른쪽 Ctrl"},
    {"LMENU", "Left Alt", "왼쪽 Alt"},
    {"RMENU", "Right Alt", "오른쪽 Alt"},
    {"LWIN", "Left Super", "왼쪽 Super"},
    {"RWIN", "Right Super", "오른쪽 Super"},
    {"RETURN", "Enter", ""},
    {"ESCAPE", "Escape", ""},
    {"BACK", "Backspace", "백스페이스"},
    {"TAB", "Tab", ""},
    {"SPACE", "Space", "스페이스"},
    {"CAPITAL", "Caps Lock", ""},
    {"SNAPSHOT", "Print Screen", ""},
    {"SCROLL", "Scroll Lock", ""},
    {"PAUSE", "Pause", ""},
    {"INSERT", "Insert", ""},
    {"HOME", "Home", ""},
    {"PRIOR", "Page Up", ""},
    {"DELETE", "Delete", ""},
    {"END", "End", ""},
    {"NEXT", "Page Down", ""},
    {"RIGHT", "Right arrow", "오른쪽 화살표"},
    {"LEFT", "Left arrow", "왼쪽 화살표"},
    {"DOWN", "Down arrow", "아래쪽 화살표"},
    {"UP", "Up arrow", "위쪽 화살표"},
    {"NUMLOCK", "Num Lock", ""},
    {"DIVIDE", "Keypad divide", "숫자 패드 나누기"},
    {"MULTIPLY", "Keypad multiply", "숫자 패드 곱하기"},
    {"SUBTRACT", "Keypad minus", "숫자 패드 빼기"},
    {"ADD", "Keypad plus", "숫자 패드 더하기"},
    {"DECIMAL", "Keypad decimal point", "숫자 패드 소수점"},
    {"APPS", "Menu key", "메뉴 키"},
    {"EXECUTE", "Execute", ""},
    {"HELP", "Help", ""},
    {"MENU", "Menu", ""},
    {"SELECT", "Select", ""},
    {"CLEAR", "Clear", ""},
    {"SEPARATOR", "Keypad separator", "숫자 패드 구분 기호"},
    {"-", "Minus", "빼기"},
    {"+", "Equals", "등호"},
    {"[{", "Left bracket", "왼쪽 대괄호"},
    {"]}", "Right bracket", "오른쪽 대괄호"},
    {"\\|", "Backslash", "백슬래시"},
    {";:", "Semicolon", "세미콜론"},
    {" ' ", "Apostrophe", "작은따옴표"},
    {"`~", "Grave accent", "억음 부호"},
    {",", "Comma", "쉼표"},
    {".", "Period", "마침표"},
    {"/?", "Slash", "슬래시"},
    {"L-KEY", "Left mouse button", "왼쪽 마우스 버튼"},
    {"R-KEY", "Right mouse button", "오른쪽 마우스 버튼"},
    {"M-KEY", "Middle mouse button", "가운데 마우스 버튼"},
    {"左键", "Left mouse button", "왼쪽 마우스 버튼"},
    {"右键", "Right mouse button", "오른쪽 마우스 버튼"},
    {"中键", "Middle mouse button", "가운데 마우스 버튼"},
    {"NON-AVAILABLE", "Unknown key", "알 수 없는 키"},
};

// "NUMPAD7" is said as "Keypad 7", or "숫자 패드 7" in Korean.
constexpr std::string_view kKeypadPrefix = "NUMPAD";

struct Words {
    std::string_view down, up, pause, keypad;
};
// The %1 in the pause template is replaced by the digits of the line.
constexpr Words kEnglish{" down", " up", "pause %1 ms", "Keypad "};
constexpr Words kKorean{" 누름", " 뗌", "대기 %1 ms", "숫자 패드 "};

std::string spokenKey(std::string_view shown, int language) {
    const Words& words = language == 0 ? kKorean : kEnglish;
    for (const SpokenKey& key : kSpokenKeys)
        if (key.shown == shown)
            return std::string(language == 0 && !key.korean.empty() ? key.korean : key.english);
    if (shown.starts_with(kKeypadPrefix))
        return std::string(words.keypad) + std::string(shown.substr(kKeypadPrefix.size()));
    return std::string(shown);
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        // The cast keeps UTF-8 bytes, which are negative as char, out of the range that isdigit
        // forbids.
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

} // namespace

std::string SpokenEventLine(std::string_view line, int language) {
    const Words& words = language == 0 ? kKorean : kEnglish;
    constexpr std::string_view kDownMark = "[↓]", kUpMark = "[↑]", kMs = "ms";
    if (line.starts_with(kDownMark))
        return spokenKey(line.substr(kDownMark.size()), language) + std::string(words.down);
    if (line.starts_with(kUpMark))
        return spokenKey(line.substr(kUpMark.size()), language) + std::string(words.up);
    std::string_view pause = line;
    while (pause.starts_with(' '))
        pause.remove_prefix(1);
    // At least one leading space is needed: "    15ms" is said as "pause 15 ms", while "15ms" is
    // read as a key name.
    if (pause.size() < line.size() && pause.ends_with(kMs) &&
        allDigits(pause.substr(0, pause.size() - kMs.size()))) {
        std::string spoken(words.pause);
        // Both templates hold %1, so find always succeeds here.
        spoken.replace(spoken.find("%1"), 2, pause.substr(0, pause.size() - kMs.size()));
        return spoken;
    }
    // A line that is neither marked nor a pause, such as "F5", finds no table entry or keypad
    // prefix and is said as written.
    return spokenKey(line, language);
}

} // namespace zantor::macro
