#pragma once

class QAccessibleInterface;
class QWidget;

namespace zantor::skin {

class CMenuDlg;
class WarningDlg;

// The painted parts of the skinned windows as assistive technology reads them.

// Item `row` of the drop-down menu (`heading` 0) or of the second-level menu of first-level row
// `heading`; made once and kept while the menu lives. Null where there is no such row.
QAccessibleInterface* functionMenuItem(CMenuDlg* menu, int heading, int row);
// The OK (kWarningOk) or Cancel (kWarningCancel) button of the warning.
QAccessibleInterface* warningButton(WarningDlg* warning, int button);

// Installs the factory that makes these windows' interfaces, and makes sure `window` (one of
// them, at the end of its constructor) gets its own.
void installSkinAccessibility(QWidget* window);
// The window goes: so do the interfaces of its parts.
void releaseSkinAccessibility(const QWidget* window);

} // namespace zantor::skin
