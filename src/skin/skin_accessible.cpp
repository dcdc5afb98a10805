/*
 * Exposes the painted parts of the skinned drop-down menu and warning dialog to Qt's accessibility
 * framework. A factory, installed once by installSkinAccessibility, builds a MenuAccessible or
 * WarningAccessible for those two window classes. Their children are PaintedPart interfaces made
 * lazily through partOf, registered with QAccessible and cached per window by key, so the same row
 * or button keeps returning the same interface. Menu rows are keyed heading × kMenuKeyBase + row,
 * and warning parts by button id or kMessageKey. releaseSkinAccessibility drops a window's cached
 * ids, so a later window at the same address starts with none.
 */
#include "skin/skin_accessible.h"

#include "skin/menu_dlg.h"
#include "skin/menu_keys.h"
#include "skin/warning_dlg.h"

#include <QAccessibleWidget>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <map>
#include <unordered_map>

namespace zantor::skin {
namespace {

// The interfaces of each window's painted parts by key, registered once; the window's
// destructor lets them go (they are no QObjects the toolkit could follow).
using PartIds = std::map<int, QAccessible::Id>;
// A function-local static is built on first use, whatever the order of static initialisation; an
// entry lives until releaseSkinAccessibility erases it.
std::unordered_map<const QWidget*, PartIds>& partsByWindow() {
    static std::unordered_map<const QWidget*, PartIds> parts;
    return parts;
}

QAccessibleInterface* partOf(const QWidget* window, int key,
                             const std::function<QAccessibleInterface*()>& make) {
    // operator[] makes an empty id map the first time a window is seen. A cached id whose
    // interface Qt has already deleted yields null from accessibleInterface and falls through, so
    // that key gets a fresh interface rather than a dangling one.
    PartIds& ids = partsByWindow()[window];
    if (const auto known = ids.find(key); known != ids.end())
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(known->second))
            return iface;
    QAccessibleInterface* iface = make();
    // Qt's registry owns the interface from here; only its id is kept, so later lookups go through
    // Qt and notice deletions.
    ids[key] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

// Where `child` is among the children of `parent`, -1 if not there.
int indexAmong(const QAccessibleInterface& parent, const QAccessibleInterface* child) {
    // Comparing pointers works because partOf hands back the same interface for the same key on
    // every call.
    for (int i = 0; i < parent.childCount(); ++i)
        if (parent.child(i) == child)
            return i;
    return -1;
}

// The child of `parent` at a point of the screen, or null.
QAccessibleInterface* childOfAt(const QAccessibleInterface& parent, int x, int y) {
    // The first child whose screen rect holds the point wins; a part with an empty rect, such as a
    // row of a submenu that is not shown, never matches.
    for (int i = 0; i < parent.childCount(); ++i)
        if (QAccessibleInterface* c = parent.child(i); c && c->rect().contains(x, y))
            return c;
    return nullptr;
}

// A painted part of a skinned window: no object, no children of its own unless it says so,
// and an action list.
class PaintedPart : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    QObject* object() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // Only the action interface is offered; a request for any other interface type gets null.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// Row 3 of the submenu under heading 2 gets key 203, and row 3 of the drop-down menu gets key 3;
// keys stay distinct while rows are below 100.
constexpr int kMenuKeyBase = 100; // key of a menu item: heading × base + row

// Row `row` of the drop-down menu (heading 0) or of the second-level menu of `heading`.
class MenuItemPart final : public PaintedPart {
public:
    MenuItemPart(CMenuDlg* menu, int heading, int row)
        : menu_(menu), heading_(heading), row_(row) {}

    // Rechecked against the menu's current row count, so a kept part whose row no longer exists
    // turns invalid; a destroyed menu nulls the QPointer.
    bool isValid() const override {
        return menu_ && row_ >= 1 && row_ <= menu_->rowCountOf(heading_);
    }
    QWindow* window() const override { return menu_ ? menu_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        if (!menu_)
            return nullptr;
        // Drop-down rows hang from the menu's own interface; a submenu row's parent is drop-down
        // row `heading_`, matching that row's childCount.
        return heading_ == 0 ? QAccessible::queryAccessibleInterface(menu_.data())
                             : functionMenuItem(menu_, 0, heading_);
    }
    // A heading holds the items of its second-level menu.
    int childCount() const override { return menu_ && heading_ == 0 ? menu_->rowCountOf(row_) : 0; }
    QAccessibleInterface* child(int index) const override {
        // Child index 0 is row 1 of the submenu of `row_`; only drop-down rows have children.
        return childCount() > index && index >= 0 ? functionMenuItem(menu_, row_, index + 1)
                                                  : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return indexAmong(*this, child);
    }
    QString text(QAccessible::Text t) const override {
        if (!menu_)
            return {};
        if (t == QAccessible::Name) // blanks a name ends with are not read out
            return menu_->textOf(heading_, row_).trimmed();
        if (t == QAccessible::Description && childCount() > 0)
            return submenuHint(menu_->language());
        return {};
    }
    QRect rect() const override {
        if (!menu_)
            return {};
        // A submenu row has a place only while the open submenu belongs to its heading; otherwise
        // the empty rect makes state() report it invisible.
        const SkinMenuWindow* level = menu_;
        if (heading_ != 0) {
            const CSubMenuDlg* sub = menu_->subMenu();
            if (!sub || sub->menu().heading != heading_)
                return {};
            level = sub;
        }
        const QRect local = level->rowRect(row_);
        // rowRect is in the menu window's coordinates; accessibility rects are screen coordinates,
        // so the top-left is mapped and the size kept.
        return QRect(level->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        // Focus, selection and activity all follow the menu's highlight, so a screen reader tracks
        // whichever row the keys or mouse highlight.
        s.focused = s.selected = s.active = menu_->isHighlighted(heading_, row_);
        s.checkable = true;
        s.checked = menu_->isMarked(heading_, row_);
        s.hasPopup = childCount() > 0;
        s.invisible = rect().isEmpty() || !menu_->isVisible();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    // Queued: the call returns before the menu closes on the choice.
    void doAction(const QString& name) override {
        // The lambda captures the QPointer by value and checks it again, because the menu may be
        // gone by the time the queued call runs.
        if (name == pressAction() && menu_)
            QMetaObject::invokeMethod(
                menu_,
                [menu = menu_, h = heading_, r = row_] {
                    if (menu)
                        menu->activate(h, r);
                },
                Qt::QueuedConnection);
    }

private:
    // Becomes null when the menu is destroyed, which every method checks before touching it.
    QPointer<CMenuDlg> menu_;
    int heading_, row_;
};

// The drop-down menu: a popup menu whose children are its rows.
class MenuAccessible final : public QAccessibleWidget {
public:
    explicit MenuAccessible(CMenuDlg* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    // Child index i is drop-down row i + 1.
    int childCount() const override { return menu()->rowCountOf(0); }
    QAccessibleInterface* child(int index) const override {
        return functionMenuItem(menu(), 0, index + 1);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return indexAmong(*this, child);
    }
    // Rows are scanned in order, each drop-down row before its own submenu rows, and the first
    // highlighted one is returned. A highlight on row 4 of heading 2's submenu gives the part
    // keyed 204. Nothing highlighted gives null.
    QAccessibleInterface* focusChild() const override {
        for (int r = 1; r <= menu()->rowCountOf(0); ++r) {
            if (menu()->isHighlighted(0, r))
                return functionMenuItem(menu(), 0, r);
            for (int s = 1; s <= menu()->rowCountOf(r); ++s)
                if (menu()->isHighlighted(r, s))
                    return functionMenuItem(menu(), r, s);
        }
        return nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override { return childOfAt(*this, x, y); }

private:
    // The factory builds this class only for CMenuDlg widgets, which makes the static_cast sound.
    CMenuDlg* menu() const { return static_cast<CMenuDlg*>(widget()); }
};

// The part key of the message; the buttons are keyed by their button ids.
constexpr int kMessageKey = 3;

// The warning's message or one of its buttons.
class WarningPart final : public PaintedPart {
public:
    WarningPart(WarningDlg* warning, int part) : warning_(warning), part_(part) {}

    bool isValid() const override { return !warning_.isNull(); }
    QWindow* window() const override { return warning_ ? warning_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(warning_.data());
    }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !warning_)
            return {};
        // The message part is named by the message, and a button by its own text.
        return part_ == kMessageKey ? warning_->message() : warning_->buttonText(part_);
    }
    QRect rect() const override {
        if (!warning_)
            return {};
        const QRect local =
            part_ == kMessageKey ? warning_->messageRect() : warning_->buttonRect(part_);
        return QRect(warning_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override {
        return part_ == kMessageKey ? QAccessible::StaticText : QAccessible::PushButton;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!warning_) {
            s.invalid = true;
            return s;
        }
        s.invisible = !warning_->isVisible();
        // Only the buttons take focus, and focus follows the dialog's focused button.
        if (part_ != kMessageKey) {
            s.focusable = true;
            s.focused = warning_->focusedButton() == part_;
        }
        return s;
    }
    QStringList actionNames() const override {
        return part_ == kMessageKey ? QStringList() : QStringList{pressAction(), setFocusAction()};
    }
    // Unlike a menu row, a press is not queued: done() ends the dialog at once with the button id
    // as its result.
    void doAction(const QString& name) override {
        if (!warning_ || part_ == kMessageKey)
            return;
        if (name == setFocusAction())
            warning_->setFocusedButton(part_);
        else if (name == pressAction())
            warning_->done(part_);
    }

private:
    QPointer<WarningDlg> warning_;
    int part_;
};

// The warning: a dialog named by its message, with the message and the two buttons.
class WarningAccessible final : public QAccessibleWidget {
public:
    explicit WarningAccessible(WarningDlg* warning)
        : QAccessibleWidget(warning, QAccessible::Dialog) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? warning()->message() : QAccessibleWidget::text(t);
    }
    // Three children, in reading order: the message, OK, then Cancel.
    int childCount() const override { return 3; }
    QAccessibleInterface* child(int index) const override {
        constexpr int kOrder[] = {kMessageKey, kWarningOk, kWarningCancel};
        return index >= 0 && index < 3 ? part(kOrder[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return indexAmong(*this, child);
    }
    QAccessibleInterface* focusChild() const override {
        // warningButton gives null when the focused button is neither OK nor Cancel, so there is
        // then no focus child.
        return warningButton(warning(), warning()->focusedButton());
    }
    QAccessibleInterface* childAt(int x, int y) const override { return childOfAt(*this, x, y); }

private:
    WarningDlg* warning() const { return static_cast<WarningDlg*>(widget()); }
    // Goes through the same partOf cache and keys as warningButton, so both paths share one
    // interface per part.
    QAccessibleInterface* part(int key) const {
        return partOf(warning(), key, [w = warning(), key] { return new WarningPart(w, key); });
    }
};

// Only the exact class names of the two skinned windows match; null for everything else leaves
// those objects to Qt's other interfaces.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(CMenuDlg::staticMetaObject.className()))
        return new MenuAccessible(static_cast<CMenuDlg*>(object));
    if (className == QLatin1String(WarningDlg::staticMetaObject.className()))
        return new WarningAccessible(static_cast<WarningDlg*>(object));
    return nullptr;
}

} // namespace

// Out-of-range rows return null before partOf runs, so they leave no entry in the cache. Heading
// 1, row 5 is kept under key 105.
QAccessibleInterface* functionMenuItem(CMenuDlg* menu, int heading, int row) {
    if (!menu || row < 1 || row > menu->rowCountOf(heading))
        return nullptr;
    return partOf(menu, heading * kMenuKeyBase + row,
                  [menu, heading, row] { return new MenuItemPart(menu, heading, row); });
}

// Any other button id gives null; the message part is reached only through the dialog's children.
QAccessibleInterface* warningButton(WarningDlg* warning, int button) {
    if (!warning || (button != kWarningOk && button != kWarningCancel))
        return nullptr;
    return partOf(warning, button, [warning, button] { return new WarningPart(warning, button); });
}

void installSkinAccessibility(QWidget* window) {
    // A static local's initialiser runs once, so the factory is installed once however many
    // windows call this.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    // An event sent while the window was still being built (as a plain widget) may have made it
    // a plain interface: drop that one so the next question makes ours.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(window);
    // An interface that is already ours is kept.
    if (made && !dynamic_cast<MenuAccessible*>(made) && !dynamic_cast<WarningAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void releaseSkinAccessibility(const QWidget* window) {
    const auto found = partsByWindow().find(window);
    if (found == partsByWindow().end())
        return;
    // The entry is moved out and erased before deleting, so the map holds nothing for this window
    // address afterwards.
    const PartIds ids = std::move(found->second);
    partsByWindow().erase(found);
    for (const auto& [key, id] : ids)
        QAccessible::deleteAccessibleInterface(id);
}

} // namespace zantor::skin
