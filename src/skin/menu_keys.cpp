/*
 * Keyboard helpers for the menus: a letter jump that searches round the row texts, a heading's
 * spoken hint, and which key presses count as jump letters.
 */
#include "skin/menu_keys.h"

namespace zantor::skin {

int nextItemStartingWith(const QStringList& texts, int current, const QString& typed) {
    const int n = int(texts.size());
    if (typed.isEmpty() || n == 0)
        return -1;
    for (int step = 1; step <= n; ++step) {
        // With n 4 and current 2, steps visit 3, 0, 1 and current last; current -1 starts at 0.
        const int i = ((current < 0 ? -1 : current) + step + n) % n;
        if (texts[i].trimmed().startsWith(typed, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

QString submenuHint(int language) {
    return language == 0 ? QStringLiteral("오른쪽 화살표로 하위 메뉴를 엽니다")
                         : QStringLiteral("Right arrow opens its menu");
}

bool isJumpLetter(const QString& text, Qt::KeyboardModifiers modifiers) {
    return text.size() >= 1 && text.at(0).isPrint() && !text.at(0).isSpace() &&
           (modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
}

} // namespace zantor::skin
