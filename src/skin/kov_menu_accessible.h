#pragma once

class QAction;
class QString;

namespace zantor::skin {

// A sub-menu heading of our popup menus to assistive technology: a menu item named by its text
// that says Right opens it (the toolkit's own item says nothing of its sub-menu).
// Marks `heading` as one, with what it says; installs the factory that makes its interface.
void describeSubmenuHeading(QAction* heading, const QString& hint);

} // namespace zantor::skin
