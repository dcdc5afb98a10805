/*
 * Gives sub-menu headings of popup menus their own accessibility interface. describeSubmenuHeading
 * tags the action with a hint property and installs a factory once per process; the factory builds
 * a HeadingAccessible only for actions carrying that property. The interface finds its place
 * through the menu that lists the action, reports the heading's sub-menu as its single child, and
 * opens it through a show-menu action.
 */
#include "skin/kov_menu_accessible.h"

#include <QAccessibleInterface>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWindow>

namespace zantor::skin {
namespace {

// The property's presence marks an action as a heading; its value is the spoken description.
constexpr const char* kHint = "kovSubmenuHint";

// The menu that shows `heading` as one of its items (not the sub-menu it opens).
QMenu* ownerOf(const QAction* heading) {
    // An action's associated objects can include its own sub-menu, so that one is skipped; null
    // when no menu lists the action, which makes the interface invalid.
    for (QObject* o : heading->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o); menu && menu != heading->menu())
            return menu;
    return nullptr;
}

class HeadingAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit HeadingAccessible(QAction* heading) : heading_(heading) {}

    // Invalid once the action is destroyed, since the guarded pointer then reads null, or once no
    // menu lists it.
    bool isValid() const override { return heading_ && ownerOf(heading_); }
    QObject* object() const override { return heading_; }
    QWindow* window() const override {
        QMenu* owner = heading_ ? ownerOf(heading_) : nullptr;
        return owner ? owner->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return heading_ ? QAccessible::queryAccessibleInterface(ownerOf(heading_)) : nullptr;
    }
    // Its sub-menu, as the toolkit's menu items hold theirs.
    int childCount() const override { return heading_ && heading_->menu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && childCount() == 1
                   ? QAccessible::queryAccessibleInterface(heading_->menu())
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && childCount() == 1 && child->object() == heading_->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // The name drops mnemonic markers, so "&Edit" reads as "Edit".
    QString text(QAccessible::Text t) const override {
        if (!heading_)
            return {};
        if (t == QAccessible::Name)
            return heading_->text().remove(QLatin1Char('&'));
        if (t == QAccessible::Description)
            return heading_->property(kHint).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    // actionGeometry is in the owner's coordinates; only the top-left is mapped to the screen, the
    // size kept.
    QRect rect() const override {
        QMenu* owner = heading_ ? ownerOf(heading_) : nullptr;
        if (!owner)
            return {};
        const QRect local = owner->actionGeometry(heading_);
        return QRect(owner->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        QMenu* owner = heading_ ? ownerOf(heading_) : nullptr;
        if (!owner) {
            s.invalid = true;
            return s;
        }
        s.invisible = !owner->isVisible() || !heading_->isVisible();
        s.disabled = !heading_->isEnabled();
        s.focusable = true;
        s.focused = owner->activeAction() == heading_;
        s.hasPopup = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {showMenuAction()}; }
    // Highlighting a heading opens its sub-menu.
    void doAction(const QString& name) override {
        // Acts only while the owner menu is shown, so a hidden menu is not driven from outside.
        if (QMenu* owner = heading_ ? ownerOf(heading_) : nullptr;
            owner && name == showMenuAction() && owner->isVisible())
            owner->setActiveAction(heading_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QAction> heading_;
};

// Returning null for any other object leaves its interface to the toolkit's other factories and
// defaults.
QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* action = qobject_cast<QAction*>(object);
    if (!action || !action->property(kHint).isValid())
        return nullptr;
    return new HeadingAccessible(action);
}

} // namespace

void describeSubmenuHeading(QAction* heading, const QString& hint) {
    // A function-local static is initialised once, so later calls only set the property.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    // The factory checks this property when an interface is made, so an interface created for the
    // action before this call is not a HeadingAccessible.
    heading->setProperty(kHint, hint);
}

} // namespace zantor::skin
