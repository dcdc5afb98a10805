/*
 * Names the event codes of macros and reads such names back. A compile-time table gives each of
 * the 256 codes a name, NON-AVAILABLE where no key has one; KeyName adds the mouse buttons by
 * language, and KeyCodeOfName searches KeyName for a name. ShownKeyName puts the user's layout
 * label on character keys, reached through virtual key and X keycode, and EventLines builds the
 * editor's list lines with it.
 */
#include "macro/key_names.h"

#include "macro/key_codes.h"
#include "macro/x_keycodes.h"
#include "platform/text.h"

#include <array>
#include <utility>

namespace zantor::macro {
namespace {

constexpr std::string_view kNotAvailable = "NON-AVAILABLE";
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "123456789";
constexpr std::string_view kFunctionKeys[] = {
    "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12",
    "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
constexpr std::string_view kKeypadDigits[] = {"NUMPAD1", "NUMPAD2", "NUMPAD3", "NUMPAD4", "NUMPAD5",
                                              "NUMPAD6", "NUMPAD7", "NUMPAD8", "NUMPAD9"};

constexpr std::pair<std::uint8_t, std::string_view> kFixedNames[] = {
    {0x27, "0"},         {0x28, "RETURN"},   {0x29, "ESCAPE"},   {0x2A, "BACK"},
    {0x2B, "TAB"},       {0x2C, "SPACE"},    {0x2D, "-"},        {0x2E, "+"},
    {0x2F, "[{"},        {0x30, "]}"},       {0x31, "\\|"},      {0x33, ";:"},
    {0x34, " ' "},       {0x35, "`~"},       {0x36, ","},        {0x37, "."},
    {0x38, "/?"},        {0x39, "CAPITAL"},  {0x46, "SNAPSHOT"}, {0x47, "SCROLL"},
    {0x48, "PAUSE"},     {0x49, "INSERT"},   {0x4A, "HOME"},     {0x4B, "PRIOR"},
    {0x4C, "DELETE"},    {0x4D, "END"},      {0x4E, "NEXT"},     {0x4F, "RIGHT"},
    {0x50, "LEFT"},      {0x51, "DOWN"},     {0x52, "UP"},       {0x53, "NUMLOCK"},
    {0x54, "DIVIDE"},    {0x55, "MULTIPLY"}, {0x56, "SUBTRACT"}, {0x57, "ADD"},
    {0x62, "NUMPAD0"},   {0x63, "DECIMAL"},  {0x65, "APPS"},     {0x74, "EXECUTE"},
    {0x75, "HELP"},      {0x76, "MENU"},     {0x77, "SELECT"},   {0x9C, "CLEAR"},
    {0x9F, "SEPARATOR"}, {0xE0, "LCONTROL"}, {0xE1, "LSHIFT"},   {0xE2, "LMENU"},
    {0xE3, "LWIN"},      {0xE4, "RCONTROL"}, {0xE5, "RSHIFT"},   {0xE6, "RMENU"},
    {0xE7, "RWIN"},
};

constexpr std::array<std::string_view, 3> kMouseButtonsEnglish{"L-KEY", "R-KEY", "M-KEY"};
constexpr std::array<std::string_view, 3> kMouseButtonsOther{"左键", "右键", "中键"};

// Built in layers: every code starts as NON-AVAILABLE, then ranges fill in by offset (0x04–0x1D
// read A–Z, 0x1E–0x26 read 1–9, F1–F12 from 0x3A, F13–F24 from 0x68, keypad 1–9 from 0x59).
constexpr auto kNames = [] {
    std::array<std::string_view, 256> names{};
    names.fill(kNotAvailable);
    for (int c = 0x04; c <= 0x1D; ++c)
        names[c] = kLetters.substr(c - 0x04, 1);
    for (int c = 0x1E; c <= 0x26; ++c)
        names[c] = kDigits.substr(c - 0x1E, 1);
    for (int i = 0; i < 12; ++i) {
        names[0x3A + i] = kFunctionKeys[i];
        names[0x68 + i] = kFunctionKeys[12 + i];
    }
    for (int i = 0; i < 9; ++i)
        names[0x59 + i] = kKeypadDigits[i];
    // Fixed pairs go last, so they set their codes whatever a range wrote; 0x27 gets "0" here as
    // kDigits starts at 1.
    for (const auto& [code, name] : kFixedNames)
        names[code] = name;
    return names;
}();

} // namespace

std::string_view KeyName(std::uint8_t code, int language) {
    // Mouse codes are checked before the table; language 1 picks the English names, any other
    // value the other list.
    if (code >= kMouseLeft && code <= kMouseMiddle)
        return (language == 1 ? kMouseButtonsEnglish : kMouseButtonsOther)[code - kMouseLeft];
    return kNames[code];
}

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<std::uint8_t> KeyCodeOfName(std::string_view name) {
    name = trimmed(name);
    if (name.empty())
        return std::nullopt;
    // Codes are tried from 0 up, each in English first, so the lowest matching code wins;
    // NON-AVAILABLE is never matched, so that name gives nullopt.
    for (int code = 0; code < 256; ++code)
        for (const int language : {1, 0}) {
            const std::string_view known = KeyName(std::uint8_t(code), language);
            // The known name is trimmed as well: 0x34 is stored as " ' ", which the trimmed input
            // "'" matches only after this.
            if (known != kNotAvailable && namesEqual(trimmed(known), name))
                return std::uint8_t(code);
        }
    return std::nullopt;
}

namespace {

// What the keys that type a character give on a US layout without Shift, by event code: the
// same label under another layout keeps its US name ("[{" for "[").
constexpr std::pair<std::uint8_t, char> kUsPunctuation[] = {
    {0x2D, '-'},  {0x2E, '='}, {0x2F, '['}, {0x30, ']'}, {0x31, '\\'}, {0x33, ';'},
    {0x34, '\''}, {0x35, '`'}, {0x36, ','}, {0x37, '.'}, {0x38, '/'},
};

// Codes that type no character stay 0, and ShownKeyName keys on that; 0x2E holds '=' though its
// name reads "+".
constexpr auto kUsCharacters = [] {
    std::array<char, 256> characters{};
    for (int c = 0x04; c <= 0x1D; ++c)
        characters[c] = kLetters[std::size_t(c - 0x04)];
    for (int c = 0x1E; c <= 0x26; ++c)
        characters[c] = kDigits[std::size_t(c - 0x1E)];
    characters[0x27] = '0';
    for (const auto& [code, character] : kUsPunctuation)
        characters[code] = character;
    return characters;
}();

} // namespace

std::string ShownKeyName(std::uint8_t code, int language, const KeyLabeler& labeler) {
    const std::string_view usName = KeyName(code, language);
    const char usCharacter = kUsCharacters[code];
    if (!labeler || usCharacter == 0)
        return std::string(usName);
    // The label is looked up by X keycode, reached from the event code through its virtual key; a
    // keycode of 0 skips the labeler.
    const std::uint32_t keycode = virtualKeyToXKeycode(HidToVirtualKey(code));
    const auto label = keycode != 0 ? labeler(keycode) : std::nullopt;
    // A label equal to the US character keeps the US name: 0x2F labelled "[" still shows "[{",
    // while 0x1D labelled "Y" shows "Y".
    if (!label || *label == std::string_view(&usCharacter, 1))
        return std::string(usName);
    return *label;
}

std::vector<std::string> EventLines(const MacroRecord& macro, std::size_t k, int language,
                                    const KeyLabeler& labeler) {
    std::vector<std::string> lines;
    if (k >= kMaxEvents)
        return lines;
    // Each pause is stored on the event before it: delays[k - 1] prints ahead of event k, so event
    // k sits on row 2k and its pause on row 2k - 1.
    if (k >= 1)
        lines.push_back("    " + std::to_string(macro.delays[k - 1]) + "ms");
    const MacroEvent& event = macro.events[k];
    const std::string_view mark = event.action == KEY_DOWN ? "[↓]"
                                  : event.action == KEY_UP ? "[↑]"
                                                           : "";
    // Only down and up events use the layout's labels; other actions show the plain KeyName.
    lines.push_back(std::string(mark) + (mark.empty()
                                             ? std::string(KeyName(event.code, language))
                                             : ShownKeyName(event.code, language, labeler)));
    return lines;
}

} // namespace zantor::macro
