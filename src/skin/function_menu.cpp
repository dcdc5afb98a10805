/*
 * Maps pointer positions and menu rows to button function codes for a two-level function menu, and
 * builds its row texts. A first-level row yields a code directly or is a heading whose SubMenu
 * turns second-level rows into codeBase + row; firstLevelRowOf and subMenuRowOf map a code back to
 * rows. Callers should pass one user macro count throughout.
 */
#include "skin/function_menu.h"

#include "skin/function_names.h"

#include <algorithm>

namespace zantor::skin {

// Rows are one-based: with rowHeight 20, py 45 gives 45 / 20 + 1 = 3, while py 65 gives 4, which
// is kNoRow when rows is 3. A non-positive height is refused before it can divide.
int menuRowAt(int px, int py, int width, int rowHeight, int rows) {
    if (rowHeight <= 0 || px < 0 || px >= width || py < 0)
        return kNoRow;
    const int row = py / rowHeight + 1;
    return row <= rows ? row : kNoRow;
}

std::optional<int> directChoice(int row) {
    if (row >= 1 && row <= kDirectRows)
        return row;
    return std::nullopt;
}

std::optional<SubMenu> subMenuOf(int row, int userMacroCount) {
    const auto found = std::find_if(kHeadings.begin(), kHeadings.end(),
                                    [row](const Heading& h) { return h.row == row; });
    if (found == kHeadings.end())
        return std::nullopt;
    // Only the user-macro heading takes its count from the argument; the clamp makes a negative
    // count an empty menu.
    const int macros = std::clamp(userMacroCount, 0, int(macro::MAX_USER_MACROS));
    return SubMenu{found->row, found->count == kUserMacroRows ? macros : found->count,
                   found->codeBase};
}

std::optional<int> subMenuChoice(const SubMenu& menu, int subRow) {
    if (subRow >= 1 && subRow <= menu.count)
        return menu.codeBase + subRow;
    return std::nullopt;
}

// Example: code 25 is not direct; heading 7 gives 25 - 10 = 15 > 6, heading 8 gives 5 within 10,
// so row 8. Code 45 with three user macros gives 5 > 3 under heading 9, so kNoRow.
int firstLevelRowOf(int code, int userMacroCount) {
    if (directChoice(code))
        return code;
    for (const Heading& heading : kHeadings)
        if (const auto menu = subMenuOf(heading.row, userMacroCount);
            menu && subMenuRowOf(*menu, code) != kNoRow)
            return heading.row;
    return kNoRow;
}

int subMenuRowOf(const SubMenu& menu, int code) {
    const int row = code - menu.codeBase;
    return row >= 1 && row <= menu.count ? row : kNoRow;
}

std::vector<std::string> firstLevelTexts(const FunctionNames& names) {
    return std::vector<std::string>(names.begin(), names.begin() + kFirstLevelRows);
}

std::vector<std::string> subMenuTexts(const SubMenu& menu, const FunctionNames& names,
                                      const std::vector<std::string>& userMacroNames) {
    std::vector<std::string> texts;
    for (int b = 1; b <= menu.count; ++b)
        texts.push_back(functionDisplayName(menu.codeBase + b, names, userMacroNames));
    return texts;
}

std::vector<std::string> userMacroNames(const macro::MacroTables& macros) {
    std::vector<std::string> names;
    const std::size_t count = std::min<std::size_t>(macros.userMacroCount, macro::MAX_USER_MACROS);
    for (std::size_t i = 0; i < count; ++i)
        names.push_back(macros.userMacros[i].nameUtf8());
    return names;
}

// True only when this button holds code 1 and no other button does; a button index out of range
// never needs the warning.
bool needsFunctionWarning(const MouseConfig& config, int button) {
    if (button < 0 || button >= kButtonCount || config.buttonFunction[button] != 1)
        return false;
    for (int b = 0; b < kButtonCount; ++b)
        if (b != button && config.buttonFunction[b] == 1)
            return false;
    return true;
}

int warningButtonAt(int px, int py, const std::array<SkinButton, kWarningButtonCount>& buttons) {
    if (buttons[0].rect().contains(px, py))
        return kWarningOk;
    if (buttons[1].rect().contains(px, py))
        return kWarningCancel;
    return kNoRow;
}

} // namespace zantor::skin
