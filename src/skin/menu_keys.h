#pragma once

#include <QString>
#include <QStringList>

namespace zantor::skin {

// How a menu was opened: by the keyboard it starts with an item highlighted.
enum class OpenedBy { Pointer, Keyboard };

// The item a typed letter jumps to: the next one after `current` (-1: none yet), round the
// list, whose text (leading blanks left out) starts with `typed`, ignoring case; -1 for none.
int nextItemStartingWith(const QStringList& texts, int current, const QString& typed);

// What a sub-menu heading says of itself to assistive technology, in interface language
// `language` (0 Korean): that Right opens it.
QString submenuHint(int language);

// Whether a key press is a letter to jump with: printable text, and no modifier beyond Shift.
bool isJumpLetter(const QString& text, Qt::KeyboardModifiers modifiers);

} // namespace zantor::skin
